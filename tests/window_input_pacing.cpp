// What a window run adds to the headless one: held keys, buttons and fingers let go when the
// window loses focus, and the frame pacing with and without vsync.
#include <SDL.h>
#include <gtest/gtest.h>

#include "control/Player_input.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/app/frame_pacer.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/devices.hpp"
#include "platform/input/input.hpp"
#include "scenes/combat_effects.hpp"
#include "scenes/fighter_template.hpp"
#include "support/support.hpp"

using namespace ew;

namespace {

struct Window : ::testing::Test {
    Input input;
    DeviceInput devices;

    void send(const SDL_Event& e) { devices.handle(e, input, {1, 1}, {800, 600}); }
    void key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        send(e);
    }
    void mouse(int x, int y, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        send(e);
    }
    void finger(SDL_FingerID id, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
        e.tfinger.fingerId = id;
        e.tfinger.x = 0.5f;
        e.tfinger.y = 0.5f;
        send(e);
    }
    void pad_button(SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(b);
        send(e);
    }
    void focus_lost() {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        send(e);
    }
};

TEST_F(Window, FocusLossLetsGoOfEverythingHeld) {
    key(SDLK_l, true);                           // walking right
    pad_button(SDL_CONTROLLER_BUTTON_Y, true);   // holding the guard on the pad
    mouse(10, 20, true);
    finger(3, true);
    input.begin_frame();
    ASSERT_TRUE(input.key_held("l"));
    ASSERT_TRUE(input.key_held("w"));

    key(SDLK_k, true);  // pressed in the same frame the focus goes: let go as well
    focus_lost();
    input.begin_frame();
    for (const char* k : {"l", "w", "k"}) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(input.key_held(k));
    }
    EXPECT_TRUE(input.key_up("l"));
    EXPECT_TRUE(input.key_up("w"));
    ASSERT_EQ(input.pointers().size(), 2u);
    for (const Input::Pointer& p : input.pointers()) {
        EXPECT_FALSE(p.down);
        EXPECT_TRUE(p.released);
    }
    EXPECT_EQ(input.pointer(Input::kMouse)->position, (Vec2{10, 20}));  // let go where it was

    input.begin_frame();
    EXPECT_FALSE(input.key_up("l")) << "one key-up, not one a frame";
    EXPECT_TRUE(input.pointers().empty());
}

TEST_F(Window, PadHeldBeforeFocusLossPressesAnewAfterIt) {
    pad_button(SDL_CONTROLLER_BUTTON_Y, true);
    input.begin_frame();
    focus_lost();  // the pad's button-up never arrives
    input.begin_frame();
    pad_button(SDL_CONTROLLER_BUTTON_Y, true);
    input.begin_frame();
    EXPECT_TRUE(input.key_down("w"));
    pad_button(SDL_CONTROLLER_BUTTON_Y, false);
    input.begin_frame();
    EXPECT_TRUE(input.key_up("w"));
}

// The fault as a player met it: the human fighter walked on after the window lost focus.
TEST(WindowFocus, TheHumanFighterStopsWalkingWhenTheWindowLosesFocus) {
    testing_support::TestApp app;
    app->register_scene(1, {"battle", [](Scene& s) {
                                s.create("Logic").add<transfer_items>();
                                scenes::add_weapon_images(s);
                                scenes::add_parry_sound(s);
                                scenes::add_floor(s, -30, 30);
                                scenes::FighterSpec spec;
                                spec.add_fighter = [](SceneObject& root) -> Player_contr& { return root.add<Player_input>(); };
                                s.instantiate(scenes::fighter_template(spec), {0, 0});
                            }});
    app->load_scene_now(1);
    app.seconds(0.5);  // landed, in the guard stance
    DeviceInput devices;
    auto send = [&](Uint32 type, Uint8 window_event = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_l;
        if (type == SDL_WINDOWEVENT) e.window.event = window_event;
        devices.handle(e, app->input(), {1, 1}, {1280, 720});
    };
    const SceneObject& fighter = *app->scene()->find("bone_player");
    auto x = [&] { return fighter.transform.position().x; };

    send(SDL_KEYDOWN);
    app.seconds(1.0);
    const float walked = x();
    ASSERT_GT(walked, 2.0f) << "the held key walks";
    send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);  // the key-up will never come
    app.seconds(0.5);  // the last step glides out
    const float stopped = x();
    app.seconds(1.0);
    EXPECT_LT(x() - stopped, 0.25f) << "walking on covers " << walked << " units a second";
}

TEST(FramePacing, CappedAtSixtyWithoutVsyncAndAtTheDisplayRateWithIt) {
    struct Case {
        double frame, display_hz, wait;
    };
    const Case cases[] = {
        {0.004, 0, 1.0 / 60 - 0.004},   // no vsync: held to 60 a second
        {0.030, 0, 0},                  // a slow frame is not made slower
        {1.0 / 144, 144, 0},            // a present that waited for a 144 Hz display
        {1.0 / 60, 60, 0},
        {0.0005, 144, 0.9 / 144 - 0.0005},  // one that returned at once must not spin the loop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame << " s at " << c.display_hz << " Hz");
        EXPECT_NEAR(frame_wait(c.frame, c.display_hz), c.wait, 1e-9);
    }
}

}  // namespace
