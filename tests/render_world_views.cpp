// Colour over time and world things seen in other places, on the real software renderer:
// clips keying colour and alpha, the timed fade, a world stage drawn inside a scrolling list
// (clipped, and left out by the main camera), and text in the world.
#include <gtest/gtest.h>

#include "platform/anim/animator.hpp"
#include "platform/anim/clip.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/tint.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/renderer.hpp"
#include "platform/screen/scene_presenter.hpp"
#include "platform/render/sprite_slot.hpp"
#include "platform/render/stage.hpp"
#include "platform/ui/controls.hpp"
#include "support/support.hpp"

namespace {

using namespace ew;
using testing_support::TempDir;
using testing_support::TestApp;

constexpr int kW = 480, kH = 270;  // the canvas reference too: a canvas unit is a pixel
const char* kSquare =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\">"
    "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"#ffffff\"/></svg>";

struct Px {
    int r, g, b;
};

class WorldViews : public ::testing::Test {
protected:
    WorldViews() : app(options()) {}
    AppOptions options() {
        dir.write("square.svg", kSquare);
        AppOptions o;
        o.assets_dir = dir.path();
        o.width = kW;
        o.height = kH;
        return o;
    }
    // A black world under a camera 2 units high (135 pixels a unit), a canvas of screen size.
    void load(std::function<void(Scene&, SceneObject& canvas)> build) {
        app->register_named_scene("t", {"t", [build](Scene& s) {
                                            Camera& c = s.create("cam").add<Camera>();
                                            c.ortho_size = 1;
                                            c.background = {0, 0, 0, 1};
                                            SceneObject& canvas = s.create("Canvas");
                                            canvas.add<Canvas>().reference_resolution = {kW, kH};
                                            build(s, canvas);
                                        }, {}});
        ASSERT_TRUE(app->load_named_scene_now("t"));
    }
    void draw() {
        std::string err;
        auto r = render_offscreen(*app, app->scene(), kW, kH, &err);
        ASSERT_TRUE(r) << err;
        pixels = r->pixels();
    }
    Px at(int x, int y) const {
        const std::uint32_t v = pixels[static_cast<std::size_t>(y) * kW + x];
        return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
    }
    static bool white(Px p) { return p.r > 240 && p.g > 240 && p.b > 240; }
    static bool black(Px p) { return p.r < 10 && p.g < 10 && p.b < 10; }

    TempDir dir;
    TestApp app;
    std::vector<std::uint32_t> pixels;
};

SceneObject& square(Scene& s, const std::string& name, SceneObject* parent = nullptr) {
    SceneObject& o = s.create(name, parent);
    o.add<SpriteSlot>().sprite = {"square.svg"};
    return o;
}

SceneObject& ui_box(Scene& s, SceneObject& parent, const std::string& name, Vec2 at, Vec2 size) {
    SceneObject& o = s.create(name, &parent);
    o.add<UiRect>().place({0, 1}, {0, 1}, size);
    o.transform.local_position = at;
    return o;
}

// One clip keys a world sprite from white to red and an image's alpha from 1 to 0 over a second.
TEST_F(WorldViews, AColourKeyChangesTheDrawnPixels) {
    load([](Scene& s, SceneObject& canvas) {
        SceneObject& rig = s.create("rig");
        square(s, "sprite", &rig);
        Image& img = ui_box(s, canvas, "glow", {20, -20}, {60, 60}).add<Image>();
        img.color = {0, 1, 0, 1};
        std::string err;
        auto clip = parse_clip(R"(<clip name="glow" length="1">
            <track path="sprite"><key t="0" r="1" g="1" b="1"/><key t="1" g="0" b="0"/></track>
          </clip>)", "glow.xml", &err);
        ASSERT_TRUE(clip) << err;
        auto fade = parse_clip(R"(<clip name="fade" length="1"><track path=""><key t="0" a="1"/><key t="1" a="0"/></track></clip>)",
                               "fade.xml", &err);
        ASSERT_TRUE(fade) << err;
        auto c = std::make_shared<Controller>();
        c->add_state("glow", clip);
        EXPECT_EQ(rig.add<Animator>().set_controller(c), "");
        auto f = std::make_shared<Controller>();
        f->add_state("fade", fade);
        EXPECT_EQ(img.object().add<Animator>().set_controller(f), "");
    });
    app.frames(1);
    draw();
    EXPECT_TRUE(white(at(kW / 2, kH / 2)));
    const Px glow = at(50, 50);
    EXPECT_TRUE(glow.g > 200 && glow.r < 30) << glow.r << "," << glow.g << "," << glow.b;
    app.seconds(1.1);
    draw();
    const Px p = at(kW / 2, kH / 2);
    EXPECT_TRUE(p.r > 240 && p.g < 15 && p.b < 15) << p.r << "," << p.g << "," << p.b;
    EXPECT_TRUE(black(at(50, 50)));  // the image faded out
}

TEST_F(WorldViews, AColourKeyOnAnObjectWithoutColourIsRefusedByName) {
    load([](Scene& s, SceneObject&) { s.create("bone", &s.create("rig")); });
    auto clip = parse_clip(R"(<clip length="1"><track path="bone"><key t="0" a="0"/></track></clip>)", "c.xml", nullptr);
    auto c = std::make_shared<Controller>();
    c->add_state("a", clip);
    EXPECT_EQ(app->scene()->find("rig")->add<Animator>().set_controller(c),
              "c.xml: track 1 'bone': keys a colour but 'bone' has no sprite, image or text");
}

class Fader : public Component {};

// The timed fade moves the colour linearly in real time, also while the game is paused, and
// stops when its target goes.
TEST_F(WorldViews, FadeToReachesItsColourOverItsTime) {
    load([](Scene& s, SceneObject& canvas) {
        ui_box(s, canvas, "bar", {0, 0}, {10, 10}).add<Image>();
        square(s, "doomed");
    });
    Scene& s = *app->scene();
    Image& bar = s.find("Canvas/bar")->get<Image>();
    SpriteSlot& doomed = s.find("doomed")->get<SpriteSlot>();
    Fader& owner = s.create("owner").add<Fader>();
    app->time().set_time_scale(0);
    owner.start_routine(fade_to(bar, {1, 0, 0, 0}, 1.0));
    owner.start_routine(fade_to(doomed, {0, 0, 0, 0}, 1.0));
    app.seconds(0.5);
    EXPECT_NEAR(bar.color.a, 0.5f, 0.04f);
    EXPECT_NEAR(bar.color.g, 0.5f, 0.04f);
    EXPECT_FLOAT_EQ(bar.color.r, 1.0f);
    s.find("doomed")->destroy();
    app.seconds(0.6);
    EXPECT_FLOAT_EQ(bar.color.a, 0.0f);
    EXPECT_EQ(s.routine_count(), 0u);
    (void)doomed;
}

// A world stage seen through a view in the second row of a scrolling list: the view fills its
// row, the list's edge cuts it, and the main camera, looking right at the stage, leaves it out.
TEST_F(WorldViews, AStageViewInAScrollListIsClippedToTheList) {
    load([](Scene& s, SceneObject& canvas) {
        SceneObject& stage = s.create("stage");
        stage.add<Stage>();
        square(s, "figure", &stage);
        SceneObject& list = ui_box(s, canvas, "list", {10, -10}, {200, 100});
        ScrollList& l = list.add<ScrollList>();
        l.padding = 0;
        l.spacing = 0;
        for (int i = 0; i < 2; ++i) {
            SceneObject& row = s.create("row" + std::to_string(i), &list);
            UiRect& r = row.add<UiRect>();
            r.anchor_min = {0, 1};
            r.anchor_max = {1, 1};
            r.size = {0, 80};
            if (i == 1) {
                StageView& v = row.add<StageView>();
                v.stage = &stage;
                v.ortho_size = 0.25f;  // half a unit high: the square is 160 pixels, x 30..190
            }
        }
        // Drawn after the list, over part of the view: interface order.
        ui_box(s, canvas, "over", {150, -95}, {40, 10}).add<Image>().color = {0, 0, 1, 1};
    });
    draw();
    // Row 1 spans pixels y 90..170; the list ends at 110.
    EXPECT_TRUE(white(at(100, 95)));
    EXPECT_TRUE(white(at(35, 108)));
    EXPECT_TRUE(black(at(25, 100)));
    EXPECT_TRUE(black(at(100, 115)));
    EXPECT_TRUE(black(at(100, 150)));
    EXPECT_TRUE(black(at(215, 100)));  // right of the list
    EXPECT_TRUE(black(at(100, 85)));   // row 0 shows nothing
    EXPECT_TRUE(black(at(kW / 2, kH / 2)));  // the main camera leaves the stage out
    const Px over = at(170, 100);
    EXPECT_TRUE(over.b > 240 && over.r < 10) << over.r;
    // Scrolled to the end the whole row shows.
    app->scene()->find("Canvas/list")->get<ScrollList>().scroll = 1000;
    draw();
    EXPECT_TRUE(white(at(100, 30)));
    EXPECT_TRUE(white(at(100, 105)));
    EXPECT_TRUE(black(at(100, 115)));
}

// Text placed in the world is drawn at its point; text on a stage only through its view.
TEST_F(WorldViews, TextInTheWorldIsDrawnAtItsPoint) {
    load([](Scene& s, SceneObject&) {
        SceneObject& t = s.create("gold");
        t.transform.local_position = {-1, 0};  // 135 pixels left of the centre
        TextSlot& ts = t.add<TextSlot>();
        ts.text = "+20";
        ts.font_size = 0.4f;
        SceneObject& stage = s.create("stage");
        stage.add<Stage>();
        SceneObject& hidden = s.create("hidden", &stage);
        hidden.transform.local_position = {1, 0};
        hidden.add<TextSlot>().text = "+99";
    });
    draw();
    auto lit = [&](int x0, int x1) {
        int n = 0;
        for (int y = kH / 2 - 40; y < kH / 2 + 40; ++y)
            for (int x = x0; x < x1; ++x) n += white(at(x, y));
        return n;
    };
    EXPECT_GT(lit(kW / 2 - 175, kW / 2 - 95), 50);
    EXPECT_EQ(lit(kW / 2 + 95, kW / 2 + 175), 0);
    EXPECT_EQ(lit(kW / 2 - 40, kW / 2 + 40), 0);
}

}  // namespace
