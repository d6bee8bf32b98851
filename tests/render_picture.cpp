// The software renderer's picture: sprites under any world transform, cameras, bars, repeatable
// frames, screenshots, and missing pictures.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <set>

#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/renderer.hpp"
#include "platform/screen/scene_presenter.hpp"
#include "platform/render/sprite_slot.hpp"
#include "platform/ui/controls.hpp"
#include "scenes/scenes.hpp"
#include "support/support.hpp"

namespace {

using namespace ew;
using testing_support::TempDir;
using testing_support::TestApp;

// 200x100 viewBox: red left half, blue right half; drawn 2x1 world units.
const char* kHalves =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\" viewBox=\"0 0 200 100\">"
    "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"#ff0000\"/>"
    "<rect x=\"100\" y=\"0\" width=\"100\" height=\"100\" fill=\"#0000ff\"/></svg>";

struct Px {
    int r, g, b;
};
// Pixels run row by row from the top left, each laid out as 0xAARRGGBB, so y * w + x picks one and
// the shifts by 16, 8 and 0 take red, green and blue; alpha is dropped. Nothing checks the range:
// w must be the width the picture was drawn at, and x and y must lie inside it.
Px at(const std::vector<std::uint32_t>& px, int w, int x, int y) {
    const std::uint32_t v = px[static_cast<std::size_t>(y) * w + x];
    return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
}
// The three colour tests exclude one another and leave a gap between them: an even mix of red and
// blue, about (128, 0, 128), passes none. Sample points therefore belong well inside a half, away
// from the seam and the edges.
bool red(Px p) { return p.r > 200 && p.g < 60 && p.b < 60; }
bool blue(Px p) { return p.b > 200 && p.r < 60 && p.g < 60; }
bool background(Px p) { return p.r < 10 && p.g < 10 && p.b < 10; }

// Holds a temporary asset folder with the one test picture in it, and an app that reads from that
// folder. A test builds its scene with scene_with, runs frames if something has to move, then
// reads pixels from draw.
class Picture : public ::testing::Test {
protected:
    Picture() : app(options()) {}
    // Writes the picture as a side effect, so the file exists before an app built from these
    // options looks for it. Calling it again rewrites the same content, which lets a test make
    // further apps on the same folder.
    AppOptions options() {
        dir.write("sprites_halves.svg", kHalves);
        AppOptions o;
        o.assets_dir = dir.path();
        o.width = 200;
        o.height = 100;
        return o;
    }
    // One world sprite under a camera showing 4x2 units (50 pixels a unit) on black.
    void scene_with(std::function<void(SceneObject&)> set) {
        // The builder is stored under the scene's name and outlives this call, so it holds its own
        // copy of set.
        app->register_named_scene("t", {"t", [set](Scene& s) {
                                            Camera& c = s.create("cam").add<Camera>();
                                            c.ortho_size = 1;
                                            c.background = {0, 0, 0, 1};
                                            SceneObject& o = s.create("sprite");
                                            o.add<SpriteSlot>().sprite = {"sprites_halves.svg"};
                                            set(o);
                                        }, {}});
        ASSERT_TRUE(app->load_named_scene_now("t"));
    }
    // Draws the scene as it stands without running a frame: a changed field shows at once, but
    // movement done in a frame needs app.frames first. ASSERT macros cannot be used in a function
    // that returns a value, so a failure is reported with EXPECT and an empty vector comes back.
    std::vector<std::uint32_t> draw() {
        std::string err;
        auto r = render_offscreen(*app, app->scene(), 200, 100, &err);
        EXPECT_TRUE(r) << err;
        return r ? r->pixels() : std::vector<std::uint32_t>{};
    }
    // dir must stay declared before app: members are built in declaration order, and building app
    // calls options(), which writes into dir. Destruction runs the other way, so dir also outlives
    // app.
    TempDir dir;
    TestApp app;
};

TEST_F(Picture, SpritesFollowTheirWorldTransform) {
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> set;
        // Expected colour at pixel (x, y): 'r', 'b' or '.' for background.
        std::vector<std::tuple<int, int, char>> expect;
    };
    // At 50 pixels a unit the world origin is pixel (100, 50), and y grows upwards in the world
    // but downwards in pixels. The plain sprite thus spans x 50 to 150 and y 25 to 75, with its
    // seam at x = 100. Stretched by 1.9 and 0.5 it measures 190 x 25 pixels, x 5 to 195 and y 37.5
    // to 62.5, so (10, 50) is red and (100, 30) is background.
    const std::vector<Case> cases = {
        {"plain: red left, blue right, 2x1 units at the centre", [](SceneObject&) {},
         {{60, 50, 'r'}, {140, 50, 'b'}, {20, 50, '.'}, {100, 10, '.'}}},
        {"mirrored by a negative x scale", [](SceneObject& o) { o.transform.local_scale = {-1, 1}; },
         {{60, 50, 'b'}, {140, 50, 'r'}}},
        {"flip_x", [](SceneObject& o) { o.get<SpriteSlot>().flip_x = true; }, {{60, 50, 'b'}, {140, 50, 'r'}}},
        {"turned 90 degrees: red below", [](SceneObject& o) { o.transform.local_rotation = 90; },
         {{100, 75, 'r'}, {100, 25, 'b'}, {60, 50, '.'}}},
        {"stretched sideways", [](SceneObject& o) { o.transform.local_scale = {1.9f, 0.5f}; },
         {{10, 50, 'r'}, {190, 50, 'b'}, {100, 30, '.'}}},
        {"moved", [](SceneObject& o) { o.transform.local_position = {-1, 0}; }, {{20, 50, 'r'}, {140, 50, '.'}}},
        {"own size", [](SceneObject& o) { o.get<SpriteSlot>().size = {1, 1}; }, {{80, 50, 'r'}, {60, 50, '.'}}},
        {"mirrored parent", [](SceneObject& o) {
             SceneObject& p = o.scene().create("parent");
             p.transform.local_scale = {-1, 1};
             p.transform.local_position = {0.5f, 0};
             // With false the sprite keeps its local transform and so takes on the parent's mirror
             // and place. Its centre moves to 0.5 units, pixel 125, and it spans 75 to 175 with
             // blue on the left. Had it kept its world transform, pixel 85 would be red.
             o.set_parent(&p, false);
         }, {{85, 50, 'b'}, {165, 50, 'r'}}},
    };
    for (const Case& c : cases) {
        // Each case gets a new app, so no scene of an earlier case carries over; the fixture's own
        // app is not used in this test.
        TestApp fresh(options());
        fresh->register_named_scene("t", {"t", [&](Scene& s) {
                                              Camera& cam = s.create("cam").add<Camera>();
                                              cam.ortho_size = 1;
                                              cam.background = {0, 0, 0, 1};
                                              SceneObject& o = s.create("sprite");
                                              o.add<SpriteSlot>().sprite = {"sprites_halves.svg"};
                                              c.set(o);
                                          }, {}});
        ASSERT_TRUE(fresh->load_named_scene_now("t"));
        std::string err;
        auto r = render_offscreen(*fresh, fresh->scene(), 200, 100, &err);
        ASSERT_TRUE(r) << err;
        const auto px = r->pixels();
        for (auto [x, y, want] : c.expect) {
            const Px p = at(px, 200, x, y);
            const bool ok = want == 'r' ? red(p) : want == 'b' ? blue(p) : background(p);
            EXPECT_TRUE(ok) << c.what << ": at " << x << "," << y << " want " << want << " got " << p.r << "," << p.g
                            << "," << p.b;
        }
    }
}

TEST_F(Picture, TheEnabledVirtualCameraDrivesTheCamera) {
    scene_with([](SceneObject& o) {
        Scene& s = o.scene();
        SceneObject& target = s.create("target");
        target.transform.local_position = {10, 0};
        VirtualCamera& v1 = s.create("cam1").add<VirtualCamera>();
        v1.target = &target;
        v1.offset = {1, 0};
        VirtualCamera& v2 = s.create("cam2").add<VirtualCamera>();
        v2.target = &o;
        v2.offset = {-1, 0};
        v2.set_enabled(false);
    });
    // The camera moves while a frame runs, so a frame must pass before its position is read, here
    // and again after the switch below. It lands on target plus offset: (10, 0) + (1, 0).
    app.frames(1);
    Scene& s = *app->scene();
    EXPECT_EQ(s.find("cam")->transform.position(), (Vec2{11, 0}));
    EXPECT_TRUE(background(at(draw(), 200, 100, 50)));  // the sprite at 0,0 is out of view
    s.find("cam1")->get<VirtualCamera>().set_enabled(false);
    s.find("cam2")->get<VirtualCamera>().set_enabled(true);
    app.frames(1);
    // The view now spans x -3 to 1, which puts the sprite at pixels 100 to 200 with its seam at
    // 150, so 120 is red.
    EXPECT_EQ(s.find("cam")->transform.position(), (Vec2{-1, 0}));
    // Looking one unit left of the sprite's centre: its red half sits right of the middle.
    EXPECT_TRUE(red(at(draw(), 200, 120, 50)));
}

TEST_F(Picture, BarsFillFromTheLeftAndDrawOutOfRangeFractionsClamped) {
    scene_with([](SceneObject& o) {
        // Hides the world sprite, leaving the bar as the only thing that can colour a pixel.
        o.set_active(false);
        SceneObject& c = o.scene().create("Canvas");
        // The reference resolution equals the drawn size, so a canvas unit is one pixel and the
        // stretched bar is 200 pixels wide.
        c.add<Canvas>().reference_resolution = {200, 100};
        SceneObject& bar = o.scene().create("bar", &c);
        bar.add<UiRect>().stretch({0, 0}, {1, 1});
        Image& img = bar.add<Image>();
        img.color = {1, 0, 0, 1};
    });
    Image& img = app->scene()->find("Canvas/bar")->get<Image>();
    // A quarter of 200 pixels puts the bar's end at x = 50, between the samples at 45 and 55.
    img.fill = 0.25f;
    auto px = draw();
    EXPECT_TRUE(red(at(px, 200, 45, 50)));
    EXPECT_TRUE(background(at(px, 200, 55, 50)));
    img.fill = 1.0f;
    const auto full = draw();
    img.fill = 1.7f;
    EXPECT_EQ(draw(), full);
    // The sample at x = 2 lies where a bar filling from the left would show first.
    img.fill = -0.4f;
    px = draw();
    EXPECT_TRUE(background(at(px, 200, 2, 50)));
}

TEST(RenderRepeat, TheSameSceneDrawsTheSamePixelsTwice) {
    TestApp app;
    app->register_named_scene("gallery", {"gallery", scenes::build_gallery, {}});
    ASSERT_TRUE(app->load_named_scene_now("gallery"));
    app.frames(2);
    std::string err;
    // No frame runs between the two draws, so both see the scene in the same state and a
    // difference could come only from the drawing.
    auto a = render_offscreen(*app, app->scene(), 640, 360, &err);
    auto b = render_offscreen(*app, app->scene(), 640, 360, &err);
    ASSERT_TRUE(a && b) << err;
    const auto pa = a->pixels();
    EXPECT_EQ(pa, b->pixels());
    // And it is a picture, not one colour.
    EXPECT_GT(std::set<std::uint32_t>(pa.begin(), pa.end()).size(), 200u);
}

TEST(RenderScreenshot, GalleryScreenshotIsAPicture) {
    TempDir dir;
    const std::string png = dir.file("g.png");
    const auto r = testing_support::run_game(
        {"--headless", "--data-dir", dir.file("data"), "--scene", "gallery", "--size", "960x540", "--screenshot", png});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    SDL_Surface* raw = IMG_Load(png.c_str());
    ASSERT_TRUE(raw) << IMG_GetError();
    // The loaded surface may have another pixel format; after conversion each pixel is one 32-bit
    // value, which the indexing by pitch / 4 below relies on, as pitch counts bytes.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 960);
    EXPECT_EQ(s->h, 540);
    std::set<std::uint32_t> colours;
    // Every third pixel each way still gives 320 x 180 samples, plenty to tell a picture from a
    // flat fill.
    for (int y = 0; y < s->h; y += 3)
        for (int x = 0; x < s->w; x += 3)
            colours.insert(static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]);
    SDL_FreeSurface(s);
    EXPECT_GT(colours.size(), 200u);
}

// Three objects name the same absent path, two in the world and one on a canvas, and several
// frames run before the draw. One log line for that path is expected in all, not one per object or
// frame.
TEST(RenderMissing, AMissingSpriteIsLoggedOnceAndDrawsNothing) {
    TestApp app;
    app->register_named_scene("t", {"t", [](Scene& s) {
                                        s.create("a").add<SpriteSlot>().sprite = {"sprites/no/such.svg"};
                                        s.create("b").add<SpriteSlot>().sprite = {"sprites/no/such.svg"};
                                        SceneObject& c = s.create("Canvas");
                                        c.add<Canvas>();
                                        SceneObject& i = s.create("img", &c);
                                        i.add<UiRect>();
                                        i.add<Image>().sprite = {"sprites/no/such.svg"};
                                        SceneObject& bad = s.create("bad");
                                        bad.add<SpriteSlot>().sprite = {"Lang/KEYS.txt"};  // not a picture
                                    }, {}});
    ASSERT_TRUE(app->load_named_scene_now("t"));
    app.frames(5);
    std::string err;
    auto r = render_offscreen(*app, app->scene(), 100, 100, &err);
    ASSERT_TRUE(r) << err;
    int told = 0, told_bad = 0;
    for (const auto& line : ew::logging::tail()) {
        if (line.find("sprites/no/such.svg") != std::string::npos) ++told;
        if (line.find("Lang/KEYS.txt") != std::string::npos) ++told_bad;
    }
    EXPECT_EQ(told, 1);
    EXPECT_EQ(told_bad, 1);
    const auto px = r->pixels();
    EXPECT_EQ(std::set<std::uint32_t>(px.begin(), px.end()).size(), 1u);  // only the background
}

// Walks sizes upwards by 7% a step, past the 4096 limit, and checks that a bucket is big enough,
// not wasteful, and never shrinks as the size grows.
TEST(RenderBuckets, SpriteSizesRoundUpInSmallSteps) {
    int last = 0;
    for (float px = 1; px < 5000; px *= 1.07f) {
        const int b = sprite_size_bucket(px);
        // A bucket may fall short of the wanted size by only half a pixel, until 4096 caps what is
        // asked of it. For 100 pixels the two bounds allow 100 to 121; for tiny sizes the upper
        // bound stays at 9.
        EXPECT_GE(b, std::min(px, 4096.0f) - 0.5f);
        EXPECT_LE(b, std::max(8.0f, px * 1.2f) + 1);
        EXPECT_GE(b, last);
        last = b;
    }
}

}  // namespace
