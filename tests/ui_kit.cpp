// The UI kit's layouts and event owners, on a real scene laid out at the reference size
// (canvas units are pixels there, y down on screen).
#include <gtest/gtest.h>

#include "platform/core/scene.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/ui_kit.hpp"
#include "platform/ui/ui_system.hpp"
#include "support/support.hpp"

namespace {

using namespace ew;

class Kit : public ::testing::Test {
protected:
    void load(std::function<void(Scene&, SceneObject&)> build) {
        app->register_named_scene("t", {"t", [build](Scene& s) { build(s, ui::canvas(s, "Canvas")); }, {}});
        ASSERT_TRUE(app->load_named_scene_now("t"));
        app->scene()->system<UiSystem>().layout({1920, 1080});
    }
    Rect rect(const std::string& path) {
        SceneObject* o = app->scene()->find(path);
        EXPECT_TRUE(o) << path;
        auto r = o ? app->scene()->system<UiSystem>().screen_rect(*o) : std::nullopt;
        EXPECT_TRUE(r) << path;
        return r.value_or(Rect{});
    }
    testing_support::TestApp app;
};

// Column, row and grid place their active children in order, with spacing, padding and
// alignment; a hidden child leaves no gap.
TEST_F(Kit, LayoutsPlaceTheirActiveChildrenInOrder) {
    load([](Scene& s, SceneObject& c) {
        SceneObject& area = ui::box(c, "Area", {1000, 800});
        ui::at(area, {0, 1});  // top left of the screen
        LayoutGroup& col = ui::column(area, "Col", 10);
        col.padding = 20;
        for (int i = 0; i < 3; ++i) ui::box(col.object(), "c" + std::to_string(i), {200, 100 + 50.0f * i});
        col.object().find_child("c1")->set_active(false);
        LayoutGroup& row = ui::row(area, "Row", 30);
        row.align = LayoutGroup::Align::end;
        for (int i = 0; i < 2; ++i) ui::box(row.object(), "r" + std::to_string(i), {100, 60});
        LayoutGroup& grid = ui::grid(area, "Grid", {300, 100}, 50);
        grid.align = LayoutGroup::Align::center;
        for (int i = 0; i < 4; ++i) ui::fill(grid.object(), "g" + std::to_string(i));
    });
    const struct {
        const char* path;
        Rect want;
    } cases[] = {
        {"Canvas/Area/Col/c0", {400, 20, 200, 100}},   // centred sideways by its own anchors
        {"Canvas/Area/Col/c2", {400, 130, 200, 200}},  // c1 hidden: straight below c0
        {"Canvas/Area/Row/r0", {770, 370, 100, 60}},   // the run ends at the right edge
        {"Canvas/Area/Row/r1", {900, 370, 100, 60}},
        // Three 300-wide cells fill 1000 with 50 between; four cells make two rows, centred
        // up and down.
        {"Canvas/Area/Grid/g0", {0, 275, 300, 100}},
        {"Canvas/Area/Grid/g2", {700, 275, 300, 100}},
        {"Canvas/Area/Grid/g3", {0, 425, 300, 100}},
    };
    for (const auto& c : cases) {
        const Rect r = rect(c.path);
        EXPECT_FLOAT_EQ(r.x, c.want.x) << c.path;
        EXPECT_FLOAT_EQ(r.y, c.want.y) << c.path;
        EXPECT_FLOAT_EQ(r.w, c.want.w) << c.path;
        EXPECT_FLOAT_EQ(r.h, c.want.h) << c.path;
    }
}

// A card list of two columns fills rows left to right, each row as high as its tallest card,
// and counts that height in its content.
TEST_F(Kit, CardListWithColumnsFillsRows) {
    load([](Scene& s, SceneObject& c) {
        ScrollList& l = ui::card_list(c, "Cards", {600, 400}, 2);
        ui::at(l, {0, 1});
        l.padding = 10;
        l.spacing = 20;
        for (int i = 0; i < 3; ++i) ui::card(l, "k" + std::to_string(i), i == 1 ? 150 : 100);
    });
    EXPECT_FLOAT_EQ(rect("Canvas/Cards/k0").w, 280);
    EXPECT_FLOAT_EQ(rect("Canvas/Cards/k1").x, 310);
    EXPECT_FLOAT_EQ(rect("Canvas/Cards/k1").y, 10);
    EXPECT_FLOAT_EQ(rect("Canvas/Cards/k2").y, 180);  // below the taller card of row one
    EXPECT_FLOAT_EQ(app->scene()->find("Canvas/Cards")->get<ScrollList>().content_height, 10 + 150 + 20 + 100 + 10);
}

class Counter : public Component {
public:
    int calls = 0;
};

// A handler whose owner was removed is not called and is dropped; others still run.
TEST_F(Kit, AHandlerOfARemovedOwnerIsSkippedAndDropped) {
    load([](Scene& s, SceneObject& c) { ui::text_button(c, "Go", "Go"); });
    Scene& s = *app->scene();
    Counter& kept = s.create("kept").add<Counter>();
    SceneObject& gone = s.create("gone");
    Counter& doomed = gone.add<Counter>();
    int plain = 0;
    Button& b = s.find("Canvas/Go")->get<Button>();
    b.on_click.add(kept, [&kept] { ++kept.calls; });
    b.on_click.add(doomed, [&doomed] { ++doomed.calls; });  // would touch freed memory once gone
    b.on_click.add([&plain] { ++plain; });
    b.on_click();
    gone.destroy();
    app.frames(1);
    b.on_click();
    EXPECT_EQ(kept.calls, 2);
    EXPECT_EQ(plain, 2);
    EXPECT_EQ(b.on_click.handlers.size(), 2u);
}

// Closing a modal table hides it and tells its listeners once; the cross closes it.
// A long caption shrank to the button's whole width and touched its rounded ends.
TEST_F(Kit, AButtonsCaptionKeepsClearOfItsEnds) {
    load([](Scene&, SceneObject& c) { ui::text_button(c, "B", "Weitere Spiele", {360, 100}); });
    const Rect button = rect("B"), caption = rect("B/Label");
    const float pad = ui::theme().button_padding;
    EXPECT_FLOAT_EQ(caption.x, button.x + pad);
    EXPECT_FLOAT_EQ(caption.w, button.w - 2 * pad);
    EXPECT_FLOAT_EQ(caption.h, button.h) << "the full height stays";
}

TEST_F(Kit, TheCloseButtonClosesTheModalTable) {
    int closed = 0;
    load([&closed](Scene& s, SceneObject& c) {
        ui::Modal m = ui::modal_table(c, "Help", "Help", {800, 600});
        m.panel.on_close.add(m.panel, [&closed] { ++closed; });
    });
    Panel& p = app->scene()->find("Canvas/Help")->get<Panel>();
    EXPECT_TRUE(p.modal && p.closable);
    app->scene()->find("Canvas/Help/Table/Close")->get<Button>().on_click();
    p.close();  // already closed: nothing more
    EXPECT_FALSE(p.object().active_self());
    EXPECT_EQ(closed, 1);
}

}  // namespace
