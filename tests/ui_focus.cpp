// Keyboard and pad focus on the gallery: moving by arrows, Tab and the pad, pressing, the modal
// table that keeps the focus to itself, and a canvas that leaves the keys to the game.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>

#include "platform/core/scene.hpp"
#include "platform/input/devices.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/ui_kit.hpp"
#include "platform/ui/ui_system.hpp"
#include "scenes/scenes.hpp"
#include "support/support.hpp"

namespace {

using namespace ew;

class Focus : public ::testing::Test {
protected:
    void SetUp() override {
        app->register_named_scene("gallery", {"gallery", scenes::build_gallery, {}});
        ASSERT_TRUE(app->load_named_scene_now("gallery"));
        app.frames(1);
    }
    UiSystem& ui() { return app->scene()->system<UiSystem>(); }
    std::string focused() {
        Component* c = ui().focused();
        return c ? c->object().path() : "";
    }
    void key(const std::string& k) {
        app->input().queue_key(k, true);
        app.frames(1);
        app->input().queue_key(k, false);
        app.frames(1);
    }
    void pad(Uint8 button) {
        for (Uint32 type : {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.cbutton.button = button;
            devices.handle(e, app->input(), {1, 1}, {1280, 720});
            app.frames(1);
        }
    }
    Button& button(const std::string& path) { return app->scene()->find(path)->get<Button>(); }

    testing_support::TestApp app;
    DeviceInput devices;
};

TEST_F(Focus, ArrowsAndTabMoveTheMarkAndEnterPresses) {
    EXPECT_TRUE(ui().focus_mark_shown());
    EXPECT_EQ(focused(), "Canvas/Left/Play");
    int shop_clicks = 0;
    button("Canvas/Left/Shop").on_click.add([&] { ++shop_clicks; });
    const struct {
        const char* key;
        const char* to;
    } steps[] = {
        {"down", "Canvas/Left/Shop"},
        {"down", "Canvas/Left/Plain"},
        {"down", "Canvas/Left/Plain"},  // Locked below is not interactable, the icons too far aside
        {"up", "Canvas/Left/Shop"},
        {"right", "Canvas/Middle/Plain toggle"},  // the nearest control to the right
        {"tab", "Canvas/Middle/Language"},
        {"tab", "Canvas/Middle/Icons/Row/ctl_pause"},
    };
    for (const auto& s : steps) {
        key(s.key);
        EXPECT_EQ(focused(), s.to) << "after " << s.key;
    }
    // Shift+Tab goes back in build order.
    app->input().queue_key("left shift", true);
    key("tab");
    key("tab");
    app->input().queue_key("left shift", false);
    EXPECT_EQ(focused(), "Canvas/Middle/Plain toggle");
    key("space");
    EXPECT_TRUE(app->scene()->find("Canvas/Middle/Plain toggle")->get<Toggle>().is_on);
    // Enter holds the button until it goes up.
    ui().set_focus(&button("Canvas/Left/Shop"));
    app->input().queue_key("return", true);
    app.frames(1);
    EXPECT_TRUE(button("Canvas/Left/Shop").is_pressed());
    EXPECT_FALSE(app->input().key_down("return"));  // the focus used it
    app->input().queue_key("return", false);
    app.frames(1);
    EXPECT_FALSE(button("Canvas/Left/Shop").is_pressed());
    EXPECT_EQ(shop_clicks, 1);
}

TEST_F(Focus, ThePadMovesAndPressesToo) {
    int clicks = 0;
    button("Canvas/Left/Shop").on_click.add([&] { ++clicks; });
    pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), "Canvas/Left/Shop");
    pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(clicks, 1);
    pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(focused(), "Canvas/Middle/Plain toggle");
    // The slider moves by its step under left / right instead of losing the focus.
    pad(SDL_CONTROLLER_BUTTON_DPAD_UP);
    pad(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(focused(), "Canvas/Middle/Volume/Slider");
    pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_FLOAT_EQ(app->scene()->find("Canvas/Middle/Volume/Slider")->get<Slider>().value, 0.6f);
    // The left stick pushed down and back to rest is one step down.
    for (Sint16 v : {Sint16(30000), Sint16(0)}) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
        e.caxis.value = v;
        devices.handle(e, app->input(), {1, 1}, {1280, 720});
        app.frames(1);
    }
    EXPECT_EQ(focused(), "Canvas/Middle/Ads");
}

TEST_F(Focus, AnOpenDropdownTakesUpDownAndEnter) {
    Dropdown& d = app->scene()->find("Canvas/Middle/Language")->get<Dropdown>();
    int changes = 0;
    d.on_change.add([&](int) { ++changes; });
    ui().set_focus(&d);
    key("return");
    EXPECT_TRUE(d.open);
    key("down");
    key("down");
    key("up");
    EXPECT_EQ(d.value, 2);  // nothing chosen while moving
    key("return");
    EXPECT_FALSE(d.open);
    EXPECT_EQ(d.value, 3);
    EXPECT_EQ(changes, 1);
    key("return");
    key("escape");  // closes the list, nothing else
    EXPECT_FALSE(d.open);
    EXPECT_EQ(d.value, 3);
    EXPECT_EQ(focused(), "Canvas/Middle/Language");
}

// Focus on a card below the visible part of the list scrolls it into view.
TEST_F(Focus, FocusScrollsACardIntoView) {
    ScrollList& list = app->scene()->find("Canvas/Cards")->get<ScrollList>();
    ui().set_focus(&button("Canvas/Cards/Card 02/Buy"));
    for (int i = 0; i < 4; ++i) key("down");
    EXPECT_EQ(focused(), "Canvas/Cards/Card 06/Buy");
    EXPECT_GT(list.scroll, 0);
    ui().layout({1280, 720});
    const Rect card = *ui().screen_rect(*app->scene()->find("Canvas/Cards/Card 06/Buy"));
    const Rect view = *ui().screen_rect(list.object());
    EXPECT_GE(card.y, view.y);
    EXPECT_LE(card.y + card.h, view.y + view.h);
}

// Hidden, covered and switched-off controls never take the focus; while the modal table is open
// only its own controls do, and Escape closes it (the game goes on).
TEST_F(Focus, OnlyTheTopmostModalPanelsControlsTakeFocus) {
    auto paths = [&] {
        std::vector<std::string> out;
        for (Component* c : ui().focus_candidates()) out.push_back(c->object().path());
        return out;
    };
    auto has = [](const std::vector<std::string>& v, const std::string& p) {
        return std::find(v.begin(), v.end(), p) != v.end();
    };
    std::vector<std::string> main = paths();
    EXPECT_TRUE(has(main, "Canvas/Left/Play"));
    EXPECT_TRUE(has(main, "Canvas/Cards/Card 00/Buy"));
    for (const char* never : {"Canvas/Left/Locked", "Canvas/Middle/Progress", "Canvas/Covered",
                              "Canvas/Help table/Table/Close"})
        EXPECT_FALSE(has(main, never)) << never;

    ui().set_focus(&button("Canvas/Middle/Icons/Row/Help"));
    key("return");
    app.frames(1);
    ASSERT_TRUE(app->scene()->find("Canvas/Help table"));
    const std::vector<std::string> modal = paths();
    ASSERT_FALSE(modal.empty());
    for (const std::string& p : modal) EXPECT_EQ(p.rfind("Canvas/Help table/", 0), 0u) << p;
    EXPECT_TRUE(has(modal, "Canvas/Help table/Table/Close"));
    EXPECT_TRUE(has(modal, "Canvas/Help table/Table/Body/Flags/Grid/flag_4"));
    EXPECT_EQ(focused(), "Canvas/Help table/Table/Body/Flags/Grid/flag_0");  // the table's first
    // Tab round the whole table stays in it.
    for (std::size_t i = 0; i < modal.size() + 2; ++i) {
        key("tab");
        EXPECT_EQ(focused().rfind("Canvas/Help table/", 0), 0u) << focused();
    }
    app->input().queue_key("escape", true);
    app.frames(1);
    EXPECT_FALSE(app->input().key_down("escape"));  // used by the table, not left for a pause
    app->input().queue_key("escape", false);
    app.frames(1);
    EXPECT_FALSE(app->scene()->find("Canvas/Help table"));
    EXPECT_FALSE(app->quit_requested());
    EXPECT_EQ(focused(), "Canvas/Middle/Icons/Row/Help");  // back to where it was
    // A second Escape finds nothing to close and is left to the game.
    app->input().queue_key("escape", true);
    app.frames(1);
    EXPECT_TRUE(app->input().key_down("escape"));
}

// In battle the HUD canvas is not navigable: the pad's D-pad and A stay the fighter's keys.
TEST(FocusBattle, ANonNavigableCanvasLeavesTheKeysToTheGame) {
    testing_support::TestApp app;
    app->register_named_scene("hud", {"hud", [](Scene& s) {
                                          SceneObject& c = ui::canvas(s, "HUD");
                                          c.get<Canvas>().navigable = false;
                                          ui::text_button(c, "Walk", "Walk");
                                      }, {}});
    ASSERT_TRUE(app->load_named_scene_now("hud"));
    app.frames(1);
    for (const char* k : {"pad_right", "pad_a", "return", "down"}) app->input().queue_key(k, true);
    app.frames(1);
    UiSystem& ui = app->scene()->system<UiSystem>();
    EXPECT_EQ(ui.focused(), nullptr);
    EXPECT_FALSE(app->scene()->find("HUD/Walk")->get<Button>().is_pressed());
    for (const char* k : {"pad_right", "pad_a", "return", "down"}) EXPECT_TRUE(app->input().key_down(k)) << k;
}

}  // namespace
