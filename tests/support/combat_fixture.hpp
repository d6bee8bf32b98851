#pragma once
// A small battle stage for combat tests: the arsenal, the cross-scene state and bare fighters
// (a body, a sword record, no rig), so the rules can be checked without the full template.
#include <vector>

#include "combat/Player_contr.hpp"
#include "combat/Sword_script.hpp"
#include "combat/weapon_skins_man.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/core/scene.hpp"
#include "support/support.hpp"

namespace testing_support {

// The subclass contract in its plainest form: stamina every physics step, the clip check every
// frame, an end-of-life sequence that only counts.
class BareFighter : public Player_contr {
public:
    int disposed = 0;
    void fixed_update() override { Stamina_restore(); }
    void update() override { Check_idle_state(); }
    ew::Routine Dispose_body() override {
        ++disposed;
        co_return;
    }
    const char* kind() const override { return "BareFighter"; }
};

struct CombatStage {
    TestApp app;
    std::vector<BareFighter*> fighters;

    CombatStage() {
        app->register_scene(1, {"battle", [](ew::Scene& s) {
                                    s.create("Logic").add<transfer_items>();
                                    auto& arsenal = s.create("Weapon Images").add<weapon_skins_man>();
                                    arsenal.swords = weapon_skins_man::sword_sprites();
                                    arsenal.daggers = weapon_skins_man::dagger_sprites();
                                    arsenal.helmets = weapon_skins_man::helmet_sprites();
                                    arsenal.armor = weapon_skins_man::armour_sprites();
                                }, {}});
        app->load_scene_now(1);
    }
    ew::Scene& scene() { return *app->scene(); }

    // A fighter at x facing right (or left) with the given equipment, set up as a battle would.
    BareFighter& fighter(float x, bool facing_right, int sword = 0, int dagger = 0, int armor = 0, int helmet = 0) {
        ew::Scene& s = scene();
        s.begin_build();
        ew::SceneObject& root = s.create("fighter" + std::to_string(fighters.size()));
        root.transform.local_position = {x, 0};
        root.transform.local_scale = {facing_right ? 1.0f : -1.0f, 1.0f};
        auto& f = root.add<BareFighter>();
        ew::SceneObject& sword_obj = s.create("sword", &root);
        sword_obj.tag = "sword";
        f.sword_data = &sword_obj.add<Sword_script>();
        s.end_build();
        f.Set_params(sword, dagger, armor, helmet);
        f.Set_sword_param();
        fighters.push_back(&f);
        return f;
    }
};

}  // namespace testing_support
