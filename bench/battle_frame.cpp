// One frame of a battle as a player sees it: the battle scene at level 5 with the computer
// fighter deciding at the hardest difficulty against a scripted human fighter, HUD and all,
// logic, physics, animation and software drawing at 1280x720. Beside it, in the same run, the
// same frame with the game's own components switched off (the engine's share), and the bare
// floor of the same work: Box2D stepping the same bodies and SDL clearing a frame of that size.
// Build Release to read the numbers.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>

#include "bench_app.hpp"
#include "battle/Scene_manager.hpp"
#include "control/AI.hpp"
#include "control/Difficulty.hpp"
#include "control/Player_input.hpp"
#include "platform/app/app.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/renderer.hpp"
#include "platform/screen/scene_presenter.hpp"
#include "scenes/scenes.hpp"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// The human fighter walks in and strikes whenever it can; nobody ever falls, so the fight goes
// on at full cost.
struct BattleBench {
    BenchApp app;
    std::unique_ptr<ew::Renderer> renderer;
    Player_input* human = nullptr;
    bool high = true;

    explicit BattleBench(benchmark::State& state) : app(bench_app(state, kWidth, kHeight)) {
        if (!app) return;
        scenes::register_all(*app);
        Scene_manager::levels = Level_enum::level5;
        Difficulty::Use_for_run(4);
        app->load_scene_now(1);
        std::string error;
        renderer = ew::make_software_renderer(*app, kWidth, kHeight, &error);
        if (!renderer) {
            state.SkipWithError(error.c_str());
            app.app.reset();
            return;
        }
        human = &app->scene()->find("bone_player")->get<Player_input>();
        human->max_health = human->health = 1e9f;
        for (int i = 0; i < 120; ++i) frame(false);  // into the thick of it
    }
    AI* enemy() { return app->scene()->find("Logic")->get<Scene_manager>().enemy_fighter(); }
    void drive() {
        AI* e = enemy();
        if (!e) return;
        e->max_health = e->health = 1e9f;
        human->stamina = human->max_stamina;
        const float gap = std::abs(e->object().transform.position().x - human->object().transform.position().x);
        human->Set_walk_right(gap > 6.5f && e->object().transform.position().x > human->object().transform.position().x);
        human->Set_walk_left(gap > 6.5f && e->object().transform.position().x < human->object().transform.position().x);
        if (gap <= 7.0f && human->idle_state) {
            high ? human->Upper_attack_btn() : human->Lower_attack_btn();
            high = !high;
        }
    }
    void frame(bool draw) {
        drive();
        app->step_frame();
        if (draw) {
            ew::draw_scene(*renderer, app->scene());
            renderer->end_frame();
        }
    }
};

// The whole frame: logic, physics, animation and the picture.
void BM_BattleFrame(benchmark::State& state) {
    BattleBench b(state);
    if (!b.app) return;
    for (auto _ : state) b.frame(true);
    state.SetItemsProcessed(state.iterations());
}

// The same objects with every game component switched off: physics, animation and drawing alone.
void BM_BattleFrameEngineOnly(benchmark::State& state) {
    BattleBench b(state);
    if (!b.app) return;
    for (ew::SceneObject* o : b.app->scene()->objects())
        for (const auto& c : o->components())
            if (dynamic_cast<Player_contr*>(c.get()) || dynamic_cast<Scene_manager*>(c.get())) c->set_enabled(false);
    for (auto _ : state) {
        b.app->step_frame();
        ew::draw_scene(*b.renderer, b.app->scene());
        b.renderer->end_frame();
    }
    state.SetItemsProcessed(state.iterations());
}

// The floor under any game on SDL and Box2D: the same bodies stepped as often as a 60 Hz frame
// steps them, and a frame of the same size cleared.
void BM_BattleBareBox2DAndClear(benchmark::State& state) {
    BattleBench b(state);
    if (!b.app) return;
    b2World& world = b.app->scene()->system<ew::PhysicsWorld>().native();
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    double owed = 0;
    for (auto _ : state) {
        owed += 1.0 / 60.0;
        while (owed >= ew::Time::kFixedStep) {
            world.Step(ew::Time::kFixedStep, 8, 3);
            owed -= ew::Time::kFixedStep;
        }
        SDL_FillRect(frame, nullptr, SDL_MapRGB(frame->format, 20, 23, 31));
        benchmark::DoNotOptimize(frame->pixels);
    }
    SDL_FreeSurface(frame);
    state.counters["bodies"] = static_cast<double>(world.GetBodyCount());
}

}  // namespace

BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleFrameEngineOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleBareBox2DAndClear)->Unit(benchmark::kMillisecond);
