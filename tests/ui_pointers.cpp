// Pointers reaching controls: several fingers at once, the topmost control, and the events of
// buttons, sliders, toggles, dropdowns and scrolling lists.
#include <gtest/gtest.h>

#include <map>

#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/ui_system.hpp"
#include "support/support.hpp"

namespace {

using namespace ew;

// Reads the walk button in update, as the game's controls do.
class Probe : public Component {
public:
    Ref<Button> watched;
    // One entry per update, so a test can tell both how many updates ran and what the button
    // looked like in them.
    std::vector<bool> held_in_update;
    void update() override { held_in_update.push_back(watched && watched->is_pressed()); }
};

// Totals are keyed by control name and event, such as "left press"; a key first appears when its
// event fires or when a test asks for it.
struct Counts {
    std::map<std::string, int> n;
};

// Anchors the new rect to the parent's top left corner, so pos counts from there and a negative y
// goes down: {50, -700} is 50 to the right of the corner and 700 below it.
SceneObject& ui_rect(Scene& s, SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
    SceneObject& o = s.create(name, &parent);
    o.add<UiRect>().place({0, 1}, {0, 1}, size);
    o.transform.local_position = pos;
    return o;
}

// The handlers take their own copy of name because the argument may be a temporary that dies with
// this call, while c is held by reference and must live as long as the button can fire.
Button& counted_button(Scene& s, SceneObject& parent, Counts& c, const std::string& name, Vec2 pos) {
    Button& b = ui_rect(s, parent, name, pos, {300, 150}).add<Button>();
    b.on_press.add([&c, name] { ++c.n[name + " press"]; });
    b.on_release.add([&c, name] { ++c.n[name + " release"]; });
    b.on_click.add([&c, name] { ++c.n[name + " click"]; });
    return b;
}

class Pointers : public ::testing::Test {
protected:
    void SetUp() override {
        app->register_named_scene("t", {"t", [this](Scene& s) { build(s); }, {}});
        ASSERT_TRUE(app->load_named_scene_now("t"));
        // This frame already runs Probe::update once, so a test that counts updates has to clear
        // the record first.
        app.frames(1);
    }
    void build(Scene& s) {
        SceneObject& canvas = s.create("Canvas");
        canvas.add<Canvas>();
        Button& left = counted_button(s, canvas, counts, "left", {50, -700});
        counted_button(s, canvas, counts, "right", {1500, -700});
        counted_button(s, canvas, counts, "under", {50, -100});
        // Made after "under" and larger than it, 600 by 300 against 300 by 150, so it hides that
        // button from pointers; raycast_target is what lets a plain image take a tap.
        Image& cover = ui_rect(s, canvas, "cover", {0, -50}, {600, 300}).add<Image>();
        cover.raycast_target = true;
        // A label over a button does not take its taps.
        counted_button(s, canvas, counts, "labelled", {500, -100});
        ui_rect(s, *s.find_any("labelled"), "text", {0, 0}, {300, 150}).add<Label>().text = "Go";

        Slider& sl = ui_rect(s, canvas, "slider", {700, -400}, {600, 60}).add<Slider>();
        sl.on_change.add([this](float v) { slides.push_back(v); });
        Toggle& t = ui_rect(s, canvas, "toggle", {1000, -600}, {300, 60}).add<Toggle>();
        t.on_change.add([this](bool on) { toggles.push_back(on); });
        Dropdown& d = ui_rect(s, canvas, "dropdown", {1000, -100}, {400, 80}).add<Dropdown>();
        d.options = {"a", "b", "c"};
        d.on_change.add([this](int v) { selections.push_back(v); });

        SceneObject& list = ui_rect(s, canvas, "list", {1450, -100}, {400, 400});
        list.add<ScrollList>();
        // Eight rows of 120 need at least 960 units in a view of 400, which leaves the list
        // something to scroll.
        for (int i = 0; i < 8; ++i) {
            SceneObject& it = s.create("item" + std::to_string(i), &list);
            UiRect& r = it.add<UiRect>();
            r.anchor_min = {0, 1};
            r.anchor_max = {1, 1};
            r.size = {0, 120};
            Button& b = it.add<Button>();
            b.on_click.add([this, i] { ++counts.n["item" + std::to_string(i) + " click"]; });
            b.on_release.add([this, i] { ++counts.n["item" + std::to_string(i) + " release"]; });
        }
        s.create("probe").add<Probe>().watched = left;
    }
    // Lays the interface out again first, so the point fits where the control is now, for instance
    // after a list has scrolled. The path must name an object that has a screen rect, as both
    // results are dereferenced directly.
    Vec2 centre(const std::string& path) {
        auto& ui = app->scene()->system<UiSystem>();
        ui.layout({1280, 720});
        const Rect r = *ui.screen_rect(*app->scene()->find(path));
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    Rect rect(const std::string& path) {
        auto& ui = app->scene()->system<UiSystem>();
        ui.layout({1280, 720});
        return *ui.screen_rect(*app->scene()->find(path));
    }
    // Only queues the event; nothing reaches a control until app.frames runs, and several events
    // queued before a frame are handled in order within it.
    void finger(std::int64_t id, Vec2 at, int phase) { app->input().queue_pointer(id, at, phase); }
    // Down and up go into separate frames, so the control spends a frame pressed before it is let
    // go.
    void tap(std::int64_t id, Vec2 at) {
        finger(id, at, Input::kPointerDown);
        app.frames(1);
        finger(id, at, Input::kPointerUp);
        app.frames(1);
    }
    Button& button(const std::string& path) { return app->scene()->find(path)->get<Button>(); }
    // operator[] adds a missing key as 0, so an event that never fired reads 0, and so does a
    // misspelt key: write keys exactly as the handlers build them.
    int n(const std::string& key) { return counts.n[key]; }

    testing_support::TestApp app;
    Counts counts;
    std::vector<float> slides;
    std::vector<bool> toggles;
    std::vector<int> selections;
};

TEST_F(Pointers, TwoFingersHoldTwoButtonsAndLiftingOneReleasesOnlyIt) {
    finger(1, centre("Canvas/left"), Input::kPointerDown);
    app.frames(1);
    finger(Input::kMouse, centre("Canvas/right"), Input::kPointerDown);  // the mouse is a finger too
    app.frames(3);
    EXPECT_TRUE(button("Canvas/left").is_pressed());
    EXPECT_TRUE(button("Canvas/right").is_pressed());

    finger(Input::kMouse, centre("Canvas/right"), Input::kPointerUp);
    app.frames(1);
    EXPECT_TRUE(button("Canvas/left").is_pressed());
    EXPECT_FALSE(button("Canvas/right").is_pressed());
    EXPECT_EQ(n("right release"), 1);
    EXPECT_EQ(n("right click"), 1);
    EXPECT_EQ(n("left release"), 0);

    // A finger held still, or moved off its button, keeps it pressed until it lifts.
    finger(1, {640, 700}, Input::kPointerMove);
    app.frames(2);
    EXPECT_TRUE(button("Canvas/left").is_pressed());
    finger(1, {640, 700}, Input::kPointerUp);
    app.frames(1);
    EXPECT_FALSE(button("Canvas/left").is_pressed());
    EXPECT_EQ(n("left press"), 1);
    EXPECT_EQ(n("left release"), 1);
    EXPECT_EQ(n("left click"), 0);  // lifted away from the button
}

TEST_F(Pointers, APressIsSeenByTheUpdateOfTheSameFrame) {
    auto& probe = app->scene()->find("probe")->get<Probe>();
    // Drops the entry left by the frame in SetUp, so the one counted below belongs to the press.
    probe.held_in_update.clear();
    finger(3, centre("Canvas/left"), Input::kPointerDown);
    app.frames(1);
    ASSERT_EQ(probe.held_in_update.size(), 1u);
    EXPECT_TRUE(probe.held_in_update[0]);
    // A tap inside one frame still presses and releases once.
    finger(4, centre("Canvas/right"), Input::kPointerDown);
    // The down and the up are handled one after the other in the same frame, and neither may
    // cancel the other.
    finger(4, centre("Canvas/right"), Input::kPointerUp);
    app.frames(1);
    EXPECT_EQ(n("right press"), 1);
    EXPECT_EQ(n("right click"), 1);
    EXPECT_FALSE(button("Canvas/right").is_pressed());
}

TEST_F(Pointers, TheTopmostThingUnderThePointerTakesIt) {
    // "under" lies beneath the panel "cover": the panel takes the tap.
    tap(1, centre("Canvas/under"));
    EXPECT_EQ(n("under press"), 0);
    // A label on a button lets the tap through to its button.
    tap(1, centre("Canvas/labelled/text"));
    EXPECT_EQ(n("labelled click"), 1);
}

TEST_F(Pointers, SliderFollowsTheDragAndReportsEachChange) {
    const Rect r = rect("Canvas/slider");
    const float y = r.y + r.h / 2;
    // The press alone moves the value to the pointer: a quarter of the way along gives 0.25, with
    // no drag needed.
    finger(1, {r.x + r.w * 0.25f, y}, Input::kPointerDown);
    app.frames(1);
    finger(1, {r.x + r.w * 0.75f, y}, Input::kPointerMove);
    app.frames(1);
    finger(1, {r.x + r.w * 2.0f, y}, Input::kPointerMove);  // beyond the end: 1
    app.frames(1);
    finger(1, {r.x + r.w * 2.0f, y}, Input::kPointerUp);
    app.frames(1);
    // Three reports come from the down and the two moves; the up is at the last position and
    // changes nothing.
    ASSERT_EQ(slides.size(), 3u);
    EXPECT_NEAR(slides[0], 0.25f, 1e-3);
    EXPECT_NEAR(slides[1], 0.75f, 1e-3);
    EXPECT_FLOAT_EQ(slides[2], 1.0f);
    // Setting the same value again is no change.
    app->scene()->find("Canvas/slider")->get<Slider>().set_value(1.0f);
    EXPECT_EQ(slides.size(), 3u);
}

TEST_F(Pointers, ToggleFlipsOnTapOnlyAndNotWhenNotInteractable) {
    tap(1, centre("Canvas/toggle"));
    tap(1, centre("Canvas/toggle"));
    EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
    // Lifted outside: no change.
    finger(1, centre("Canvas/toggle"), Input::kPointerDown);
    app.frames(1);
    finger(1, {5, 5}, Input::kPointerUp);
    app.frames(1);
    EXPECT_EQ(toggles.size(), 2u);
    app->scene()->find("Canvas/toggle")->get<Toggle>().interactable = false;
    tap(1, centre("Canvas/toggle"));
    EXPECT_EQ(toggles.size(), 2u);
}

TEST_F(Pointers, DropdownSelectionFiresItsChangeOnce) {
    Dropdown& d = app->scene()->find("Canvas/dropdown")->get<Dropdown>();
    tap(1, centre("Canvas/dropdown"));
    ASSERT_TRUE(d.open);
    auto& ui = app->scene()->system<UiSystem>();
    // Row 2 is the third option, "c", as options count from 0; its rect is looked up while the
    // list is open.
    auto row = ui.option_rect(d, 2);
    ASSERT_TRUE(row);
    // A second finger id makes the choice, so the list is not bound to the finger that opened it.
    tap(2, {row->x + row->w / 2, row->y + row->h / 2});
    EXPECT_FALSE(d.open);
    EXPECT_EQ(d.value, 2);
    EXPECT_EQ(selections, (std::vector<int>{2}));
    app.frames(3);
    EXPECT_EQ(selections.size(), 1u);
    // Choosing the option already chosen is no change; a tap beside the list only closes it.
    tap(1, centre("Canvas/dropdown"));
    row = ui.option_rect(d, 2);
    tap(1, {row->x + row->w / 2, row->y + row->h / 2});
    EXPECT_EQ(selections.size(), 1u);
    tap(1, centre("Canvas/dropdown"));
    // The left button lies under this tap, yet its press count stays 0: the open list uses up the
    // tap that closes it.
    tap(1, centre("Canvas/left"));
    EXPECT_FALSE(d.open);
    EXPECT_EQ(n("left press"), 0);
}

TEST_F(Pointers, DragOnAListButtonScrollsTheListInsteadOfClicking) {
    const Vec2 at = centre("Canvas/list/item1");
    finger(1, at, Input::kPointerDown);
    app.frames(1);
    EXPECT_TRUE(button("Canvas/list/item1").is_pressed());
    finger(1, {at.x, at.y - 150}, Input::kPointerMove);
    app.frames(1);
    // Once the list takes over the drag, the button is let go early: it reports a release, so
    // nothing stays held, but no click.
    EXPECT_FALSE(button("Canvas/list/item1").is_pressed());
    finger(1, {at.x, at.y - 150}, Input::kPointerUp);
    app.frames(1);
    EXPECT_EQ(n("item1 click"), 0);
    EXPECT_EQ(n("item1 release"), 1);
    ScrollList& l = app->scene()->find("Canvas/list")->get<ScrollList>();
    EXPECT_GT(l.scroll, 0);
    // A button hidden while held is let go.
    finger(2, centre("Canvas/list/item3"), Input::kPointerDown);
    app.frames(1);
    app->scene()->find("Canvas/list/item3")->set_active(false);
    app.frames(1);
    // Finger 2 never lifts here; hiding the button is enough to end the press by the next frame.
    EXPECT_EQ(n("item3 release"), 1);
}

}  // namespace
