// The front end's two waits: from starting the game to the first drawn menu frame, and from the
// continue button to the first battle frame. Beside them, in the same run, the bare SDL start
// that any game on SDL pays before it can show anything: the floor of the first.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "bench_app.hpp"
#include "frontend/Start_scene_man.hpp"
#include "persistence/settings_keys.hpp"
#include "platform/app/app.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/renderer.hpp"
#include "platform/screen/scene_presenter.hpp"
#include "platform/store/settings_store.hpp"
#include "scenes/scenes.hpp"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
const char* const kDataDir = "/tmp/edgewise-bench-start";

// SDL up, one cleared frame of the headless size, SDL down.
void BM_BareSdlStart(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    for (auto _ : state) {
        if (SDL_Init(0) != 0) {
            state.SkipWithError(SDL_GetError());
            return;
        }
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(frame, nullptr, SDL_MapRGB(frame->format, 20, 23, 31));
        benchmark::DoNotOptimize(frame->pixels);
        SDL_FreeSurface(frame);
        SDL_Quit();
    }
}

// A returning player's start: the language is stored, so the menu itself is the first picture.
std::unique_ptr<ew::App> game(benchmark::State& state) {
    ew::logging::set_echo(false);
    ew::AppOptions o;
    o.headless = true;
    o.width = kWidth;
    o.height = kHeight;
    o.data_dir = kDataDir;
    auto app = std::make_unique<ew::App>(o);
    std::string err;
    if (!app->init(&err)) {
        state.SkipWithError(err.c_str());
        return nullptr;
    }
    settings_keys::set(app->store(), settings_keys::lang, 2);
    settings_keys::set(app->store(), settings_keys::warning, settings_keys::warning_shown);
    scenes::register_all(*app);
    return app;
}

// Headless runs draw only the frames a screenshot reads; these waits end at a drawn frame, as
// they do in a window.
bool draw(benchmark::State& state, ew::App& app, std::unique_ptr<ew::Renderer>& renderer) {
    std::string error;
    if (!renderer) renderer = ew::make_software_renderer(app, kWidth, kHeight, &error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return false;
    }
    ew::draw_scene(*renderer, app.scene());
    renderer->end_frame();
    return true;
}

// The application made and started, the start scene built, one frame run and drawn.
void BM_StartToFirstMenuFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto app = game(state);
        if (!app) return;
        std::unique_ptr<ew::Renderer> renderer;
        app->load_scene_now(0);
        app->step_frame();
        if (!draw(state, *app, renderer)) return;
        state.PauseTiming();
        renderer.reset();
        app.reset();  // teardown is not part of the wait
        state.ResumeTiming();
    }
}

// Continue pressed in the menu until the first battle frame has run and been drawn.
void BM_MenuToBattle(benchmark::State& state) {
    auto app = game(state);
    if (!app) return;
    std::unique_ptr<ew::Renderer> renderer;  // one for the whole run, as a window keeps its own
    for (auto _ : state) {
        state.PauseTiming();
        app->load_scene_now(0);
        app->step_frame();
        if (!draw(state, *app, renderer)) return;
        auto* man = app->scene()->find_component<Start_scene_man>();
        state.ResumeTiming();
        man->To_battle();
        int frames = 0;
        while (app->active_scene_index() != 1 && frames++ < 1000) app->step_frame();
        app->step_frame();
        if (!draw(state, *app, renderer)) return;
    }
}

}  // namespace

BENCHMARK(BM_BareSdlStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstMenuFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuToBattle)->Unit(benchmark::kMillisecond);
