// The start scene as the game builds it: its labels take the chosen language, and the set-up
// dialog's figure groups show each level's enemies in their roster equipment, one at a time.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "battle/roster.hpp"
#include "combat/weapon_skins_man.hpp"
#include "frontend/Enemy_figure.hpp"
#include "frontend/To_battle_tbl.hpp"
#include "localisation/Start_sc_lang.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/xml.hpp"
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

// Every label of the start-scene texts that belongs to the menu and its tables (the shop's come
// with the shop) is wired to a label of the scene, which shows the chosen language's text.
TEST(StartScene, EveryMenuLabelShowsTheChosenLanguage) {
    testing_support::TestApp app;
    // Language 3 is German, whose file is read again below for the expected texts.
    app->store().set_int("lang", 3);
    // Registers the game's real scenes, so this test covers their actual wiring and not a small
    // copy of it.
    scenes::register_all(*app);
    app->load_scene_now(0);
    app.frames(1);
    auto* lang = app->scene()->find_component<Start_sc_lang>();
    ASSERT_NE(lang, nullptr);
    using S = Start_sc_lang;
    // Pairs the element name in the language file with the member that should show its text. The
    // two names can differ: "close" belongs to close_options_btn. The pointers to members let one
    // loop check them all, so a new label needs only a new row.
    const std::vector<std::pair<const char*, Ref<Label> S::*>> labels = {
        {"to_battle", &S::to_battle}, {"options", &S::options}, {"tutorial", &S::tutorial},
        {"more_games", &S::more_games}, {"quit", &S::quit}, {"loading_txt", &S::loading_txt},
        {"music_vol", &S::music_vol}, {"sound_vol", &S::sound_vol}, {"credits", &S::credits},
        {"language", &S::language}, {"close", &S::close_options_btn}, {"noPersAds", &S::no_adsToggle_txt},
        {"swap_btns_txt", &S::swap_btns_txt},
        {"design_prod_txt", &S::design_prod_txt}, {"armor_design_txt", &S::armor_design_txt},
        {"sword_design_txt", &S::sword_design_txt}, {"music_txt", &S::music_txt}, {"sounds_txt", &S::sounds_txt},
        {"animation_sys_txt", &S::animation_sys_txt}, {"blood_gush_txt", &S::blood_gush_txt},
        {"background_txt", &S::background_txt}, {"UI_txt", &S::UI_txt}, {"control_btns", &S::control_btns},
        {"warning_header", &S::warning_header}, {"warning_txt", &S::warning_txt},
        {"difficulty", &S::difficulty_txt}, {"rate_txt", &S::rate_opt_txt}, {"inventory", &S::inventory},
    };
    // The expected texts come from the packaged file itself, so a reworded translation does not
    // break the test.
    const auto doc = xml::parse(testing_support::read_text(std::string(EDGEWISE_ASSETS) + "/Lang/DE"));
    ASSERT_TRUE(doc);
    std::map<std::string, std::string> de;
    // Keyed by element name; an element without a "name" attribute is kept with an empty text.
    xml::walk(*doc, [&](const xml::Element& e) { de[e.name] = e.attribute("name").value_or(""); });
    for (const auto& [key, field] : labels) {
        Label* l = (lang->*field).get();
        // Stops at a label that was never wired, before the next line would follow a null pointer.
        ASSERT_NE(l, nullptr) << key << " is wired to no label";
        // at() throws for a key the file lacks, so a misspelt row fails instead of comparing with
        // an empty text.
        EXPECT_EQ(l->text, de.at(key)) << key;
    }
}

TEST(StartScene, EachLevelShowsItsEnemiesInTheirEquipment) {
    testing_support::TestApp app;
    app->store().set_int("lang", 2);
    scenes::register_all(*app);
    app->load_scene_now(0);
    app.frames(1);
    Scene& s = *app->scene();
    auto* dialog = s.find_component<To_battle_tbl>();
    // The plain search passes over inactive objects, so finding nothing means that the dialog is
    // closed. The search with true includes them and finds it.
    EXPECT_EQ(dialog, nullptr) << "the dialog is closed at the start";
    dialog = s.find_components<To_battle_tbl>(true).at(0);
    dialog->object().set_active(true);
    app.frames(1);

    for (int level = 0; level < To_battle_tbl::kLevelCount; ++level) {
        // Called directly instead of through the level list; the frame after it lets the figures
        // of the new group put on their equipment.
        dialog->Set_level(level);
        app.frames(1);
        std::vector<std::string> names;
        // Again only active figures are found, so those of the hidden groups drop out. A group
        // left on from the level before would add its names to the list and fail the comparison at
        // the end.
        for (Enemy_figure* f : s.find_components<Enemy_figure>()) {
            names.push_back(f->object().name);
            // The object's name is the key into the roster, so a figure under an unknown name
            // stops the test here.
            const roster::Enemy* e = roster::find(f->object().name);
            ASSERT_NE(e, nullptr) << f->object().name;
            EXPECT_EQ(f->sword_num, e->sword) << e->name;
            EXPECT_EQ(f->armor_num, e->armor) << e->name;
            EXPECT_EQ(f->helmet_num, e->helmet) << e->name;
            const SceneObject* sword = f->object().find_child(scenes::kSwordPath);
            ASSERT_NE(sword, nullptr);
            // The roster's sword number is an index into the sprite list, and at() fails the test
            // if it lies outside. This checks the picture really worn, beyond the number held in
            // sword_num.
            EXPECT_EQ(sword->get<SpriteSlot>().sprite.path,
                      weapon_skins_man::sword_sprites().at(static_cast<std::size_t>(e->sword)).path)
                << e->name << " wears its sword";
            // Equal heights mean that dressing the figure has not moved it up or down from its
            // parent.
            EXPECT_EQ(f->object().transform.position().y, f->object().parent()->transform.position().y)
                << e->name << " stands where it was put";
        }
        // The order counts as well as the names: level index 0 must give exactly "Loh" and then
        // "Loh2".
        EXPECT_EQ(names, kLevelEnemies[static_cast<std::size_t>(level)]) << "level index " << level;
    }
}

}  // namespace
