// Headless runs draw a frame only when a screenshot will read it; what the game does and what a
// screenshot shows stay as if every frame were drawn.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <vector>

#include "platform/app/app.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/sprite_slot.hpp"
#include "support/support.hpp"

using testing_support::read_text;
using testing_support::run_game;
using testing_support::TempDir;
using testing_support::TestApp;

namespace {

std::uint32_t pixel_at(const std::string& png, int x, int y) {
    SDL_Surface* s = IMG_Load(png.c_str());
    if (!s) return 0;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(c->pixels) + y * c->pitch);
    const std::uint32_t v = row[x];
    SDL_FreeSurface(c);
    return v;
}

// Removes its object in its third frame: the third frame still shows it, the fourth does not.
class GoesInThirdFrame : public ew::Component {
public:
    int frames = 0;
    void update() override {
        if (++frames == 3) object().destroy();
    }
};

TEST(HeadlessDrawing, AScreenshotShowsTheFrameBeforeItNotTheSceneAfterIt) {
    TempDir dir;
    dir.write("s.txt", "frames 3\nscreenshot " + dir.file("third.png") + "\nframes 1\nscreenshot " +
                           dir.file("fourth.png") + "\n");
    ew::AppOptions o;
    o.width = 40;
    o.height = 40;
    o.script_file = dir.file("s.txt");
    TestApp app(o);
    app->register_scene(0, {"square", [](ew::Scene& s) {
                                auto& cam = s.create("cam").add<ew::Camera>();
                                cam.background = {0, 0, 1, 1};
                                ew::SceneObject& sq = s.create("square");
                                auto& slot = sq.add<ew::SpriteSlot>();
                                slot.sprite = {"sprites/fx/spark.svg"};
                                slot.size = {20, 20};  // far larger than the screen: covers it
                                slot.color = {1, 0, 0, 1};
                                sq.add<GoesInThirdFrame>();
                            }, {}});
    ASSERT_EQ(app->run(), 0);
    const std::uint32_t blue = 0xFF0000FFu;
    EXPECT_NE(pixel_at(dir.file("third.png"), 20, 20), blue) << "the third frame showed the square";
    EXPECT_EQ(pixel_at(dir.file("fourth.png"), 20, 20), blue);
}

// The same fight with and without pictures: the pictures change nothing, and a screenshot from a
// script is the same picture as --screenshot after as many frames.
TEST(HeadlessDrawing, ScreenshotsChangeNothingInTheRun) {
    TempDir dir;
    const std::string fight = "frames 20\nkey tap i\nframes 25\nkey down w\nframes 15\nkey up w\nframes 10\n";
    dir.write("plain.txt", fight);
    dir.write("pictures.txt", "frames 20\nscreenshot " + dir.file("at20.png") + "\nkey tap i\nframes 25\nscreenshot " +
                                  dir.file("mid.png") + "\nkey down w\nframes 15\nkey up w\nframes 10\nscreenshot " +
                                  dir.file("end.png") + "\n");
    auto run = [&](const std::string& script, const std::string& dump, std::vector<std::string> more = {}) {
        std::vector<std::string> args{"--headless", "--scene", "duel", "--seed", "7", "--data-dir", dir.file("data-" + dump),
                                      "--dump", dir.file(dump)};
        if (!script.empty()) args.insert(args.end(), {"--script", dir.file(script)});
        args.insert(args.end(), more.begin(), more.end());
        const auto r = run_game(args);
        EXPECT_EQ(r.exit_code, 0) << r.output;
    };
    run("plain.txt", "plain.json");
    run("pictures.txt", "pictures.json");
    const std::string plain = read_text(dir.file("plain.json"));
    ASSERT_NE(plain.find("bone_player"), std::string::npos);
    EXPECT_EQ(plain, read_text(dir.file("pictures.json")));

    run("", "frames20.json", {"--frames", "20", "--screenshot", dir.file("frames20.png")});
    EXPECT_EQ(read_text(dir.file("at20.png")), read_text(dir.file("frames20.png")));
    EXPECT_NE(read_text(dir.file("at20.png")), read_text(dir.file("mid.png")));  // the attack shows
    EXPECT_FALSE(read_text(dir.file("end.png")).empty());
}

}  // namespace

namespace {

class MovesRight : public ew::Component {
public:
    void update() override { object().transform.local_position.x += 1.0f; }
};

// The camera is part of the game: it follows its virtual camera in frames that nobody draws.
TEST(HeadlessDrawing, TheCameraFollowsInFramesThatAreNotDrawn) {
    TestApp app;
    app->register_scene(0, {"follow", [](ew::Scene& s) {
                                s.create("Camera").add<ew::Camera>();
                                ew::SceneObject& runner = s.create("runner");
                                runner.add<MovesRight>();
                                auto& v = s.create("vcam").add<ew::VirtualCamera>();
                                v.target = &runner;
                                v.offset = {0, 2};
                            }, {}});
    app->load_scene_now(0);
    app.frames(5);
    const ew::Vec2 at = app->scene()->find("Camera")->transform.position();
    EXPECT_FLOAT_EQ(at.x, 5.0f);
    EXPECT_FLOAT_EQ(at.y, 2.0f);
}

}  // namespace
