// Canvas scaling and anchored rectangles on phone shapes from 4:3 to 21:9.
#include <gtest/gtest.h>

#include "platform/core/scene.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/ui_system.hpp"
#include "scenes/scenes.hpp"
#include "support/support.hpp"

namespace {

using namespace ew;

struct Screen {
    const char* shape;
    float w, h;
};
// Shapes both wider and narrower than the 16:9 reference, and sizes above and below it, so width
// limits the scale on some screens and height on others.
const Screen kScreens[] = {{"16:9", 1280, 720}, {"16:9 large", 1920, 1080}, {"4:3", 1024, 768},
                           {"4:3 small", 800, 600}, {"21:9", 2520, 1080}, {"19.5:9", 2340, 1080},
                           {"3:2", 1080, 720}};

// The slack of a hundredth of a pixel absorbs float rounding for rectangles that lie exactly on an
// edge.
bool inside(const Rect& r, float w, float h) {
    const float e = 0.01f;
    return r.x >= -e && r.y >= -e && r.x + r.w <= w + e && r.y + r.h <= h + e;
}

// The two pairs of checks together bound the scale: the canvas must cover the reference and, once
// scaled, match the screen. At 1024x768 the scale can be at most 1024/1920, about 0.533, which
// makes the canvas at least 1440 units high instead of 1080.
TEST(UiLayout, CanvasNeverSmallerThanItsReference) {
    for (const Screen& s : kScreens) {
        const CanvasFit f = fit_canvas({1920, 1080}, {s.w, s.h});
        EXPECT_GE(f.size.x, 1920 - 0.01f) << s.shape;
        EXPECT_GE(f.size.y, 1080 - 0.01f) << s.shape;
        EXPECT_NEAR(f.size.x * f.scale, s.w, 0.01f) << s.shape;
        EXPECT_NEAR(f.size.y * f.scale, s.h, 0.01f) << s.shape;
    }
}

// Rectangles anchored to the corners, edges and centre, with their pivots on the same side,
// keep their distance to that side in canvas units on every screen.
TEST(UiLayout, AnchoredRectanglesStayOnScreenAndKeepTheirMargins) {
    testing_support::TestApp app;
    app->register_named_scene("t", {"t", [](Scene& s) {
                                        SceneObject& c = s.create("Canvas");
                                        c.add<Canvas>();
                                        for (float ax : {0.0f, 0.5f, 1.0f})
                                            for (float ay : {0.0f, 0.5f, 1.0f}) {
                                                // All nine rectangles share the name "r", so the
                                                // checks below walk the scene's objects and tell
                                                // them apart by their anchors instead of looking
                                                // them up by path. Local y runs upward, which is why
                                                // the top anchor (1) needs -40 to move inward.
                                                SceneObject& o = s.create("r", &c);
                                                // 40 units in from the anchored side(s).
                                                const Vec2 in{ax == 0 ? 40.0f : ax == 1 ? -40.0f : 0.0f,
                                                              ay == 0 ? 40.0f : ay == 1 ? -40.0f : 0.0f};
                                                o.add<UiRect>().place({ax, ay}, {ax, ay}, {600, 300});
                                                o.transform.local_position = in;
                                            }
                                        SceneObject& band = s.create("band", &c);
                                        // Both vertical anchors lie on the top edge, so the band's
                                        // height comes from its offsets alone: it runs from 10 to
                                        // 150 units below that edge, 140 high, with 20 units free
                                        // at either side.
                                        band.add<UiRect>().stretch({0, 1}, {1, 1}, 20, -150, 20, 10);
                                    }, {}});
    ASSERT_TRUE(app->load_named_scene_now("t"));
    auto& ui = app->scene()->system<UiSystem>();
    for (const Screen& sc : kScreens) {
        ui.layout({sc.w, sc.h});
        // Margins are set in canvas units but measured in pixels, and k converts them: at a scale
        // of 2/3 a margin of 40 units is about 26.67 pixels.
        const float k = fit_canvas({1920, 1080}, {sc.w, sc.h}).scale;
        for (SceneObject* o : app->scene()->objects()) {
            auto r = ui.screen_rect(*o);
            ASSERT_TRUE(r) << o->path();
            EXPECT_TRUE(inside(*r, sc.w, sc.h)) << sc.shape << " " << o->path() << " at " << r->x << "," << r->y;
            const UiRect* u = o->try_get<UiRect>();
            // The canvas and the band are only checked for staying on screen in this loop; the
            // margins below belong to the nine rectangles.
            if (!u || o->name != "r") continue;
            EXPECT_NEAR(r->w, 600 * k, 0.01f);
            // Exact comparison is sound here, as 0, 0.5 and 1 have exact float values and the
            // anchors were set from those literals.
            if (u->anchor_min.x == 0) { EXPECT_NEAR(r->x, 40 * k, 0.01f) << sc.shape; }
            if (u->anchor_min.x == 1) { EXPECT_NEAR(sc.w - (r->x + r->w), 40 * k, 0.01f) << sc.shape; }
            if (u->anchor_min.y == 1) { EXPECT_NEAR(r->y, 40 * k, 0.01f) << sc.shape; }  // top: y down on screen
            if (u->anchor_min.y == 0) { EXPECT_NEAR(sc.h - (r->y + r->h), 40 * k, 0.01f) << sc.shape; }
            if (u->anchor_min.x == 0.5f) { EXPECT_NEAR(r->x + r->w / 2, sc.w / 2, 0.01f) << sc.shape; }
        }
        auto band = ui.screen_rect(*app->scene()->find("Canvas/band"));
        EXPECT_NEAR(band->x, 20 * k, 0.01f);
        // The band is anchored to both sides, so its width follows the screen, less 20 units at
        // each end, while its height stays fixed in canvas units.
        EXPECT_NEAR(band->w, sc.w - 40 * k, 0.02f);
        EXPECT_NEAR(band->y, 10 * k, 0.01f);
        EXPECT_NEAR(band->h, 140 * k, 0.01f);
    }
}

// The gallery uses every kind of anchoring; nothing of it may leave the screen, except cards
// that its list has scrolled out of view (those are clipped).
TEST(UiLayout, GalleryFitsEveryPhoneShape) {
    testing_support::TestApp app;
    app->register_named_scene("gallery", {"gallery", scenes::build_gallery, {}});
    ASSERT_TRUE(app->load_named_scene_now("gallery"));
    auto& ui = app->scene()->system<UiSystem>();
    SceneObject* list = app->scene()->find("Canvas/Cards");
    ASSERT_TRUE(list);
    for (const Screen& sc : kScreens) {
        ui.layout({sc.w, sc.h});
        // Counts the rectangles really examined, because the filter below could otherwise skip
        // everything and let the test pass with nothing checked.
        int checked = 0;
        for (SceneObject* o : app->scene()->objects()) {
            // Objects without a rectangle or hidden in the hierarchy take no space on screen, and
            // the cards may rightly lie outside it once the list scrolls.
            if (!o->try_get<UiRect>() || o->is_descendant_of(*list) || !o->active_in_hierarchy()) continue;
            auto r = ui.screen_rect(*o);
            ASSERT_TRUE(r) << o->path();
            EXPECT_TRUE(inside(*r, sc.w, sc.h)) << sc.shape << " " << o->path();
            ++checked;
        }
        EXPECT_GT(checked, 20);
        // Panels side by side must not overlap on any shape.
        const Rect a = *ui.screen_rect(*app->scene()->find("Canvas/Left"));
        const Rect b = *ui.screen_rect(*app->scene()->find("Canvas/Middle"));
        const Rect c = *ui.screen_rect(*list);
        // Checking neighbours is enough: when Left ends before Middle starts and Middle ends
        // before the list starts, Left cannot reach the list either.
        EXPECT_LE(a.x + a.w, b.x) << sc.shape;
        EXPECT_LE(b.x + b.w, c.x) << sc.shape;
    }
}

TEST(UiLayout, ScrollListStacksActiveChildrenAndKeepsScrollInsideContent) {
    testing_support::TestApp app;
    app->register_named_scene("t", {"t", [](Scene& s) {
                                        SceneObject& c = s.create("Canvas");
                                        c.add<Canvas>();
                                        SceneObject& l = s.create("list", &c);
                                        l.add<UiRect>().place({0, 1}, {0, 1}, {400, 500});
                                        ScrollList& sl = l.add<ScrollList>();
                                        sl.padding = 10;
                                        sl.spacing = 5;
                                        for (int i = 0; i < 6; ++i) {
                                            SceneObject& it = s.create("item" + std::to_string(i), &l);
                                            UiRect& r = it.add<UiRect>();
                                            // Anchored across the full top edge with a width of 0,
                                            // an item takes its width from the list, while its
                                            // height stays 100.
                                            r.anchor_min = {0, 1};
                                            r.anchor_max = {1, 1};
                                            r.size = {0, 100};
                                            // One hidden item in the middle of the run shows that
                                            // the list leaves out both its height and its spacing.
                                            if (i == 1) it.set_active(false);
                                        }
                                    }, {}});
    ASSERT_TRUE(app->load_named_scene_now("t"));
    auto& ui = app->scene()->system<UiSystem>();
    Scene& s = *app->scene();
    ScrollList& sl = s.find("Canvas/list")->get<ScrollList>();
    // At the reference size one canvas unit is one pixel, so the numbers below can be read
    // straight from the setup above.
    ui.layout({1920, 1080});
    // Five active items: 2*10 padding + 5*100 + 4*5 spacing.
    EXPECT_FLOAT_EQ(sl.content_height, 540);
    EXPECT_FLOAT_EQ(ui.screen_rect(*s.find("Canvas/list/item0"))->y, 10);
    // The padding of 10, item0's 100 and one spacing of 5 give 115; counting item1 would have
    // given 220.
    EXPECT_FLOAT_EQ(ui.screen_rect(*s.find("Canvas/list/item2"))->y, 115);  // item1 is hidden: no gap
    // The list's 400 less the padding of 10 on both sides.
    EXPECT_FLOAT_EQ(ui.screen_rect(*s.find("Canvas/list/item2"))->w, 380);
    // Far beyond the end on purpose. The value is corrected by the next layout, not by the
    // assignment, so layout has to run again before the checks.
    sl.scroll = 1000;
    ui.layout({1920, 1080});
    // The furthest scroll is the content less the visible height: 540 - 500 = 40.
    EXPECT_FLOAT_EQ(sl.scroll, 40);
    // The item's resting place of 10 moves up by the 40 scrolled; screen_rect gives the place
    // before clipping, so it may be negative.
    EXPECT_FLOAT_EQ(ui.screen_rect(*s.find("Canvas/list/item0"))->y, -30);
    // What has scrolled out is clipped away.
    EXPECT_FLOAT_EQ(ui.visible_rect(*s.find("Canvas/list/item0"))->y, 0);
    // item0 now spans -30 to 70, and the list's top edge at 0 cuts off the first 30 of its 100.
    EXPECT_FLOAT_EQ(ui.visible_rect(*s.find("Canvas/list/item0"))->h, 70);
}

}  // namespace
