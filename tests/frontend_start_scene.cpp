// The start scene as the game builds it: the set-up dialog's figure groups show each level's
// enemies in their roster equipment, one group at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/roster.hpp"
#include "combat/weapon_skins_man.hpp"
#include "frontend/Enemy_figure.hpp"
#include "frontend/To_battle_tbl.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/sprite_slot.hpp"
#include "platform/store/settings_store.hpp"
#include "scenes/fighter_template.hpp"
#include "scenes/scenes.hpp"
#include "support/support.hpp"

using namespace ew;

namespace {

// Level index -> the roster names its group shows, in the order they come.
const std::vector<std::vector<std::string>> kLevelEnemies = {
    {"Loh", "Loh2"},
    {"Loh", "Loh2", "Viking", "Viking2", "Karate_man"},
    {"Viking", "Viking2", "Karate_man", "Elf", "Sergeant", "Legioner"},
    {"Elf", "Sergeant", "Legioner", "Centurion", "Samurai", "Elf_bos"},
    {"Centurion", "Samurai", "Elf_bos", "Paladin", "Paladin2", "Knight"},
    {"Shadow", "Shadow2", "Lord", "Lord2", "Demon3", "Shadow3", "Demon2", "Demon"},
};

TEST(StartScene, EachLevelShowsItsEnemiesInTheirEquipment) {
    testing_support::TestApp app;
    app->store().set_int("lang", 2);
    scenes::register_all(*app);
    app->load_scene_now(0);
    app.frames(1);
    Scene& s = *app->scene();
    auto* dialog = s.find_component<To_battle_tbl>();
    EXPECT_EQ(dialog, nullptr) << "the dialog is closed at the start";
    dialog = s.find_components<To_battle_tbl>(true).at(0);
    dialog->object().set_active(true);
    app.frames(1);

    for (int level = 0; level < To_battle_tbl::kLevelCount; ++level) {
        dialog->Set_level(level);
        app.frames(1);
        std::vector<std::string> names;
        for (Enemy_figure* f : s.find_components<Enemy_figure>()) {
            names.push_back(f->object().name);
            const roster::Enemy* e = roster::find(f->object().name);
            ASSERT_NE(e, nullptr) << f->object().name;
            EXPECT_EQ(f->sword_num, e->sword) << e->name;
            EXPECT_EQ(f->armor_num, e->armor) << e->name;
            EXPECT_EQ(f->helmet_num, e->helmet) << e->name;
            const SceneObject* sword = f->object().find_child(scenes::kSwordPath);
            ASSERT_NE(sword, nullptr);
            EXPECT_EQ(sword->get<SpriteSlot>().sprite.path,
                      weapon_skins_man::sword_sprites().at(static_cast<std::size_t>(e->sword)).path)
                << e->name << " wears its sword";
            EXPECT_EQ(f->object().transform.position().y, f->object().parent()->transform.position().y)
                << e->name << " stands where it was put";
        }
        EXPECT_EQ(names, kLevelEnemies[static_cast<std::size_t>(level)]) << "level index " << level;
    }
}

}  // namespace
