#pragma once
// A battle floor with real fighters built from the fighter template (real rig, Box2D and
// animator), driven frame by frame. Shared by the combat_fighter_* tests.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "combat/Die.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/physics.hpp"
#include "scenes/combat_effects.hpp"
#include "scenes/fighter_template.hpp"
#include "support/combat_fixture.hpp"

namespace fighter_stage {

using testing_support::BareFighter;

struct Kit {
    int sword = 0, dagger = 0, armor = 0, helmet = 0;
};

struct Stage {
    testing_support::TestApp app;

    Stage() {
        app->register_scene(1, {"battle", [](ew::Scene& s) {
                                    s.create("Logic").add<transfer_items>();
                                    scenes::add_weapon_images(s);
                                    scenes::add_parry_sound(s);
                                    scenes::add_floor(s, -30, 30);
                                }, {}});
        app->load_scene_now(1);
    }
    ew::Scene& scene() { return *app->scene(); }

    // A fighter standing at x, set up as a battle would set it up.
    template <class T = BareFighter>
    T& fighter(float x, bool facing_right, Kit kit = {}, scenes::FighterLook look = scenes::FighterLook::player,
               std::string name = "") {
        scenes::FighterSpec spec;
        spec.look = look;
        spec.name = name.empty() ? (look == scenes::FighterLook::player ? "bone_player" : "enemy") : name;
        spec.facing_right = facing_right;
        spec.add_fighter = [](ew::SceneObject& root) -> Player_contr& { return root.add<T>(); };
        ew::SceneObject& root = scene().instantiate(scenes::fighter_template(spec), {x, 0});
        auto& f = root.get<T>();
        f.Set_params(kit.sword, kit.dagger, kit.armor, kit.helmet);
        f.Set_sword_param();
        return f;
    }

    // The usual pair: the human fighter on the left facing right, the computer fighter at
    // `distance` to its right facing left.
    struct Pair {
        BareFighter* left;
        BareFighter* right;
    };
    Pair pair(float distance, Kit left_kit = {}, Kit right_kit = {}) {
        Pair p{&fighter<>(0, true, left_kit, scenes::FighterLook::player),
               &fighter<>(distance, false, right_kit, scenes::FighterLook::enemy)};
        settle();
        return p;
    }

    void frames(int n) { app.frames(n); }
    void seconds(double s) { app.seconds(s); }
    // Let the bodies land and the guard stance start.
    void settle() { frames(12); }
    // Frames until `done` holds or `limit` seconds pass; true when it held.
    bool until(const std::function<bool()>& done, double limit = 3.0) {
        const double end = app->time().real_time() + limit;
        while (app->time().real_time() < end) {
            if (done()) return true;
            app->step_frame();
        }
        return done();
    }
    // Plays until the fighter is back in the guard stance after a move.
    void finish_move(BareFighter& f, double limit = 3.0) {
        frames(2);
        until([&] { return f.player_anim->current_clip_name() == "idle_player"; }, limit);
    }
    // Puts both fighters back at the given x, at rest, as a referee would between exchanges.
    void place(Player_contr& f, float x) {
        f.rb->set_position({x, 0});
        f.rb->set_velocity({0, 0});
    }
    int count(const std::string& name) const {
        int n = 0;
        for (ew::SceneObject* o : app.app->scene()->objects())
            if (o->name == name && !o->pending_destroy()) ++n;
        return n;
    }
};

inline ew::SceneObject& child(Player_contr& f, const std::string& path) {
    ew::SceneObject* o = f.object().find_child(path);
    if (!o) throw std::runtime_error("no " + path + " below " + f.object().name);
    return *o;
}
inline float x_of(Player_contr& f) { return f.object().transform.position().x; }
inline const std::string& clip(Player_contr& f) { return f.player_anim->current_clip_name(); }

}  // namespace fighter_stage
