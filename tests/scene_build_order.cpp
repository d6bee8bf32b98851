// A scene works whatever order its builder creates the objects in: the human fighter made
// before the arsenal and the cross-scene state still equips itself from them when it wakes.
#include <gtest/gtest.h>

#include "combat/Player_contr.hpp"
#include "combat/Sword_script.hpp"
#include "combat/weapon_skins_man.hpp"
#include "control/Player_input.hpp"
#include "persistence/settings_keys.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/sprite_slot.hpp"
#include "scenes/combat_effects.hpp"
#include "scenes/fighter_template.hpp"
#include "support/support.hpp"

namespace {

// Stores a volume and two equipment numbers, then loads a scene whose builder makes the fighter
// ahead of the weapon images and the Logic object. The values are written before the load, because
// the fighter takes them up while the scene starts. Sword 7 and helmet 5 must reach the fighter,
// and the 0.3 volume both the fighter and its hit sound.
TEST(SceneBuildOrder, FighterCreatedFirstStillEquipsFromTheSceneMadeAfterIt) {
    testing_support::TestApp app;
    settings_keys::set(app->store(), settings_keys::snd_vol, 0.3f);
    transfer_items::sword_trans = 7;
    transfer_items::helmet_trans = 5;
    app->register_scene(1, {"battle", [](ew::Scene& s) {
                                scenes::FighterSpec spec;
                                // The template leaves the choice of fighter component to this
                                // callback. It adds a Player_input and hands it back as its base
                                // Player_contr, so the same object can be fetched below as
                                // Player_input.
                                spec.add_fighter = [](ew::SceneObject& root) -> Player_contr& {
                                    return root.add<Player_input>();
                                };
                                s.instantiate(scenes::fighter_template(spec), {0, 0});
                                scenes::add_weapon_images(s);
                                s.create("Logic").add<transfer_items>();
                                scenes::add_floor(s, -30, 30);
                            }, {}});
    app->load_scene_now(1);

    auto& f = app->scene()->find("bone_player")->get<Player_input>();
    auto& arsenal = app->scene()->find("Weapon Images")->get<weapon_skins_man>();
    EXPECT_EQ(f.sword_num, 7);
    EXPECT_EQ(f.helmet_num, 5);
    // Path and damage are compared with entry 7 of the arsenal's own tables, so rebalancing a
    // sword does not break the test.
    EXPECT_EQ(f.sword_skin->sprite.path, arsenal.swords.at(7).path);
    EXPECT_FLOAT_EQ(f.sword_data->damage_base, arsenal.sword_damage_mas[7]);
    EXPECT_FLOAT_EQ(f.volume, 0.3f);
    EXPECT_FLOAT_EQ(f.hit_sound->volume, 0.3f);
    app.frames(2);  // and it plays on
    EXPECT_TRUE(f.alive);
}

}  // namespace
