// Pictures larger than the screen (the arena behind a duel) are rasterised at the scale they are
// drawn, in strips, and cover the screen without a clear under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/app/app.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/renderer.hpp"
#include "platform/screen/scene_presenter.hpp"
#include "platform/render/sprite_slot.hpp"
#include "platform/app/presenter.hpp"
#include "scenes/scenes.hpp"
#include "support/support.hpp"

namespace {

using namespace ew;
using testing_support::TestApp;

constexpr const char* kArena = "sprites/arenas/arena_0.svg";  // 60 x 18 units, opaque
const Color kMagenta{1, 0, 1, 1};

// The arena alone under a camera at `at` showing 2 * ortho units of height, on magenta.
void arena_scene(TestApp& app, Vec2 at, float ortho) {
    app->register_named_scene("arena", {"arena", [at, ortho](Scene& s) {
                                            SceneObject& cam = s.create("Camera");
                                            cam.transform.local_position = at;
                                            auto& c = cam.add<Camera>();
                                            c.ortho_size = ortho;
                                            c.background = kMagenta;
                                            s.create("arena").add<SpriteSlot>().sprite = {kArena};
                                        }, {}});
    ASSERT_TRUE(app->load_named_scene_now("arena"));
}

std::vector<std::uint32_t> frame(Renderer& r, Scene& s) {
    draw_scene(r, &s);
    r.end_frame();
    return r.pixels();
}

int channel_gap(std::uint32_t a, std::uint32_t b) {
    int gap = 0;
    for (int shift : {0, 8, 16}) gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
    return gap;
}

// The screen-scale picture matches the same arena drawn whole into a target large enough to take
// it the ordinary way (rasterised once, scaled): the same place, the same colours, differences only
// where the finer raster is sharper.
TEST(Backdrop, MatchesThePictureDrawnWholeWithinASmallTolerance) {
    TestApp app;
    constexpr int kW = 640, kH = 360;
    constexpr float kOrtho = 2.3f;  // 78.26 pixels a unit: 4696 x 1409 pixels, over 4096
    arena_scene(app, {3.1f, 3.3f}, kOrtho);
    std::string err;
    auto small = make_software_renderer(*app, kW, kH, &err);
    ASSERT_TRUE(small) << err;
    const auto seen = frame(*small, *app->scene());

    // A target as big as the whole arena at the same scale, cut to the same window.
    const float ppu = kH / (2 * kOrtho);
    const int bw = static_cast<int>(std::ceil(60 * ppu)) + 2, bh = static_cast<int>(std::ceil(18 * ppu)) + 2;
    auto big = make_software_renderer(*app, bw, bh, &err);
    ASSERT_TRUE(big) << err;
    SceneObject& cam = *app->scene()->find("Camera");
    cam.get<Camera>().ortho_size = bh / (2 * ppu);
    cam.transform.local_position = {0, 0};
    const auto whole = frame(*big, *app->scene());
    // The small view's top-left pixel in the big picture.
    const float left = bw * 0.5f + (3.1f - kW / (2 * ppu)) * ppu, top = bh * 0.5f - (3.3f + kOrtho) * ppu;
    const int ox = static_cast<int>(std::lround(left)), oy = static_cast<int>(std::lround(top));
    long total = 0;
    int far = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int gap = channel_gap(seen[y * kW + x], whole[(y + oy) * bw + x + ox]);
            total += gap;
            far += gap > 40;
        }
    EXPECT_LT(static_cast<double>(total) / (kW * kH), 3.0);
    EXPECT_LT(far, kW * kH / 200) << "more than half a percent of the pixels are far off";
}

// No clear under the backdrop: every pixel of a frame comes from this frame, however the camera
// moved since the last one, and none shows the clear colour.
TEST(Backdrop, CoversTheWholeScreenFrameAfterFrame) {
    TestApp app;
    arena_scene(app, {-20, 3}, 4.6f);
    std::string err;
    auto moving = make_software_renderer(*app, 320, 180, &err);
    ASSERT_TRUE(moving) << err;
    frame(*moving, *app->scene());
    app->scene()->find("Camera")->transform.local_position = {7.3f, 4.1f};
    const auto after_move = frame(*moving, *app->scene());
    auto fresh = make_software_renderer(*app, 320, 180, &err);
    ASSERT_TRUE(fresh) << err;
    EXPECT_EQ(after_move, frame(*fresh, *app->scene()));
    EXPECT_EQ(std::count(after_move.begin(), after_move.end(), 0xFFFF00FFu), 0);
}

// Rasterised anew only when the zoom changes enough to see; the strips already made are reused.
TEST(Backdrop, RasterisedAgainOnlyWhenTheZoomChangesEnough) {
    TestApp app;
    arena_scene(app, {0, 3}, 4.6f);
    std::string err;
    auto r = make_software_renderer(*app, 320, 180, &err);
    ASSERT_TRUE(r) << err;
    Camera& cam = app->scene()->find("Camera")->get<Camera>();
    frame(*r, *app->scene());
    const std::size_t first = r->rasterised();
    EXPECT_GE(first, 1u);
    frame(*r, *app->scene());
    EXPECT_EQ(r->rasterised(), first) << "the same view again";
    cam.ortho_size = 4.6f * 1.005f;
    frame(*r, *app->scene());
    EXPECT_EQ(r->rasterised(), first) << "half a percent of zoom";
    cam.ortho_size = 4.6f * 0.8f;
    frame(*r, *app->scene());
    EXPECT_GT(r->rasterised(), first) << "a fifth closer";
}

// A backdrop left undrawn for a while belongs to a scene that is gone and is given back; headless
// frames, which draw nothing, age it as drawn ones do, or a long headless run would keep the
// arena of every battle it ever loaded.
TEST(Backdrop, UndrawnForAWhileItIsGivenBackHeadlessToo) {
    struct Case {
        int undrawn_frames;
        bool given_back;
    };
    for (const Case c : {Case{100, false}, Case{400, true}}) {
        TestApp app;  // headless: the presenter draws only for a picture
        arena_scene(app, {0, 3}, 4.6f);
        Renderer& r = *app->presenter()->renderer();
        frame(r, *app->scene());
        const std::size_t first = r.rasterised();
        app.frames(c.undrawn_frames);
        frame(r, *app->scene());
        EXPECT_EQ(r.rasterised() > first, c.given_back) << c.undrawn_frames << " frames undrawn";
    }
}

}  // namespace

namespace {

// What the first frame of the duel rasterises, loaded in the background or built at once.
std::size_t first_frame_rasterising(bool loaded_in_background, int* load_frames) {
    TestApp app;
    app->register_scene(0, {"empty", [](Scene&) {}, {}});
    app->register_scene(5, scenes::duel_scene());
    app->load_scene_now(0);
    if (loaded_in_background) {
        auto load = app->load_scene_async(5);
        std::vector<float> progress;
        while (!load->done && progress.size() < 100) {
            app.frames(1);
            progress.push_back(load->progress);
        }
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        *load_frames = static_cast<int>(progress.size());
    } else {
        app->load_scene_now(5);
    }
    app.frames(1);
    EXPECT_EQ(app->active_scene_index(), 5);
    Renderer& r = *app->presenter()->renderer();
    const std::size_t before = r.rasterised();
    draw_scene(r, app->scene());
    r.end_frame();
    return r.rasterised() - before;
}

// The background load rasterises the arena strip by strip, each a step of its progress; the
// first frame then draws it without rasterising it.
TEST(Backdrop, TheSceneLoadRasterisesTheArenaAheadOfItsFirstFrame) {
    int load_frames = 0;
    const std::size_t prepared = first_frame_rasterising(true, &load_frames);
    int unused = 0;
    const std::size_t cold = first_frame_rasterising(false, &unused);
    // 4696 pixels of arena at 1280 x 720: ten strips, and the column.
    EXPECT_GE(load_frames, 10);
    // At least the three strips across the screen came ready.
    EXPECT_GE(cold, prepared + 3) << "cold " << cold << ", prepared " << prepared;
}

}  // namespace

namespace {

// Over an unmoving backdrop a frame draws the backdrop again only where the last frame drew on
// it: the picture is still the one a fresh renderer draws, frame after frame, as the fighters move.
TEST(Backdrop, OnlyWhatMovedIsDrawnAgainAndThePictureStaysWhole) {
    TestApp app;
    app->register_named_scene("duel", scenes::duel_scene());
    ASSERT_TRUE(app->load_named_scene_now("duel"));
    std::string err;
    auto kept = make_software_renderer(*app, 640, 360, &err);
    ASSERT_TRUE(kept) << err;
    SceneObject& enemy = *app->scene()->find("enemy");
    SceneObject& player = *app->scene()->find("bone_player");
    for (int i = 0; i < 12; ++i) {
        enemy.transform.local_position.x += 0.37f;  // walks off to the right
        player.transform.local_rotation = 7.0f * i;  // and the player tips over
        app.frames(1);
        const auto seen = frame(*kept, *app->scene());
        if (i % 3 != 2) continue;
        auto fresh = make_software_renderer(*app, 640, 360, &err);
        ASSERT_TRUE(fresh) << err;
        ASSERT_EQ(seen, frame(*fresh, *app->scene())) << "frame " << i;
    }
}

}  // namespace
