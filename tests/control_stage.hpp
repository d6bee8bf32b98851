#pragma once
// A battle scene in the order the battle will build it: "Logic" with the cross-scene state and
// the difficulty, the arsenal, the parry sound, the floor, the human fighter "bone_player";
// enemies are spawned during play and set up as the battle manager does. Real rig, Box2D and
// animator; scene 0 is a bare stand-in for the start scene. Shared by the control_* tests.
#include <gtest/gtest.h>

#include <functional>

#include "control/AI.hpp"
#include "control/Difficulty.hpp"
#include "control/Player_input.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/anim/animator.hpp"
#include "platform/app/app.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "scenes/combat_effects.hpp"
#include "scenes/fighter_template.hpp"
#include "support/support.hpp"

namespace control_stage {

struct Kit {
    int sword = 0, dagger = 0, armor = 0, helmet = 0;
};

inline constexpr float kPlayerX = -6.5f;

struct Battle {
    testing_support::TestApp app;
    // Added to the battle scene after the human fighter (controls, a HUD, ...).
    std::function<void(ew::Scene&)> extra;

    Battle() {
        app->register_scene(0, {"start", [](ew::Scene& s) { s.create("Logic"); }, {}});
        app->register_scene(1, {"battle", [this](ew::Scene& s) {
                                    ew::SceneObject& logic = s.create("Logic");
                                    logic.add<transfer_items>();
                                    logic.add<Difficulty>();
                                    scenes::add_weapon_images(s);
                                    scenes::add_parry_sound(s);
                                    scenes::add_floor(s, -30, 30);
                                    scenes::FighterSpec spec;
                                    spec.name = "bone_player";
                                    spec.add_fighter = [](ew::SceneObject& root) -> Player_contr& {
                                        return root.add<Player_input>();
                                    };
                                    s.instantiate(scenes::fighter_template(spec), {kPlayerX, 0});
                                    if (extra) extra(s);
                                }, {}});
    }
    ew::SettingsStore& store() { return app->store(); }
    // Builds the battle scene and runs its first frame (every start).
    void load() {
        app->load_scene_now(1);
        app.frames(1);
    }
    ew::Scene& scene() { return *app->scene(); }
    Player_input& player() { return scene().find("bone_player")->get<Player_input>(); }

    // An enemy as the battle manager makes one: created (and so activated), equipped, then
    // given the difficulty's parameters.
    AI& spawn_enemy(float x = kPlayerX + 7, Kit kit = {}) {
        scenes::FighterSpec spec;
        spec.look = scenes::FighterLook::enemy;
        spec.facing_right = false;
        spec.add_fighter = [](ew::SceneObject& root) -> Player_contr& { return root.add<AI>(); };
        ew::SceneObject& root = scene().instantiate(scenes::fighter_template(spec), {x, 0});
        AI& enemy = root.get<AI>();
        enemy.Set_params(kit.sword, kit.dagger, kit.armor, kit.helmet);
        enemy.Set_sword_param();
        enemy.Set_AI();
        return enemy;
    }

    void frames(int n) { app.frames(n); }
    void seconds(double s) { app.seconds(s); }
    double now() { return app->time().real_time(); }
};

inline const std::string& clip_name(Player_contr& f) { return f.player_anim->current_clip_name(); }

}  // namespace control_stage
