// Lookups by object name and component kind: a scene that lacks what a component needs ends the
// run with exit code 1 and a message naming the object, the kind and who asked.
#include <gtest/gtest.h>

#include <string>

#include "combat/Player_contr.hpp"
#include "combat/weapon_skins_man.hpp"
#include "common/scene_names.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/lookup.hpp"
#include "platform/core/scene.hpp"
#include "scenes/fighter_template.hpp"
#include "support/support.hpp"

using namespace ew;

namespace {

struct Sound_user : Component {
    void start() override { require<AudioSource>(*this, scene_names::button_sound).play(); }
};

// Equips itself when it becomes active, as both fighters do.
class Self_equipping : public Player_contr {
public:
    void on_enable() override {
        Set_params(7, 0, 0, 0);
        Set_sword_param();
    }
    Routine Dispose_body() override { co_return; }
};

// Builds scene 0 with `build`, runs a frame and leaves with 0 when nothing was missing.
void run_scene(const std::function<void(Scene&)>& build) {
    testing_support::TestApp app;
    app->register_scene(0, {"probe", build, {}});
    app->load_scene_now(0);
    app.frames(1);
    std::_Exit(0);
}

void fighter_scene(Scene& s, const std::function<void(Scene&)>& arsenal) {
    s.create(scene_names::logic).add<transfer_items>();
    arsenal(s);
    scenes::FighterSpec spec;
    spec.add_fighter = [](SceneObject& root) -> Player_contr& { return root.add<Self_equipping>(); };
    s.instantiate(scenes::fighter_template(spec), {0, 0});
}

struct Lookups : ::testing::Test {
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(Lookups, WhatIsMissingAndWhoAskedEndTheRunWithExitOne) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> build;
        const char* message;  // an extended regular expression
    };
    const Case cases[] = {
        {"no object", [](Scene& s) { s.create("asker").add<Sound_user>(); },
         "Sound_user on \"asker\" needs a ew::AudioSource on the scene object \"ButtonSound\", but the scene has no such object"},
        {"object without the kind",
         [](Scene& s) {
             s.create("ButtonSound");
             s.create("asker").add<Sound_user>();
         },
         "Sound_user on \"asker\" needs a ew::AudioSource on the scene object \"ButtonSound\", but the object has no ew::AudioSource"},
        {"inactive object",
         [](Scene& s) {
             SceneObject& snd = s.create("ButtonSound");
             snd.add<AudioSource>();
             snd.set_active(false);
             s.create("asker").add<Sound_user>();
         },
         "but the object is inactive"},
        {"guaranteed component",
         [](Scene& s) { s.create("Logic").get<transfer_items>(); },
         "the scene object \"Logic\" has no transfer_items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(run_scene(c.build), ::testing::ExitedWithCode(1), std::string("scene data fault: .*") + c.message);
    }
}

TEST_F(Lookups, PresentObjectAndKindAreFound) {
    EXPECT_EXIT(run_scene([](Scene& s) {
                    s.create("ButtonSound").add<AudioSource>();
                    s.create("asker").add<Sound_user>();
                }),
                ::testing::ExitedWithCode(0), "");
}

// Equipping without the arsenal crashed (no object) or threw out of the game (no component).
TEST_F(Lookups, FighterEquippedWithoutTheArsenalNamesIt) {
    EXPECT_EXIT(run_scene([](Scene& s) { fighter_scene(s, [](Scene&) {}); }), ::testing::ExitedWithCode(1),
                "Self_equipping on \"bone_player\" needs a weapon_skins_man on the scene object \"Weapon Images\", "
                "but the scene has no such object");
    EXPECT_EXIT(run_scene([](Scene& s) { fighter_scene(s, [](Scene& s) { s.create("Weapon Images"); }); }),
                ::testing::ExitedWithCode(1), "on the scene object \"Weapon Images\", but the object has no weapon_skins_man");
}

}  // namespace
