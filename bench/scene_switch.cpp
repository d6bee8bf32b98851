// Switching to the duel or the battle: the background load (files, then the pictures rasterised a share a
// frame), the frame that builds the scene and its first drawn frame; beside it the same switch
// made at once, where the first frame rasterises everything itself. Each arm on a fresh
// application, both in every iteration.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench_app.hpp"
#include "platform/app/app.hpp"
#include "platform/app/presenter.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/scene_draw.hpp"
#include "scenes/scenes.hpp"

namespace {

constexpr int kLoaded = 5;

void draw(ew::App& app) {
    ew::Renderer& r = *app.presenter()->renderer();
    ew::draw_scene(r, app.scene());
    r.end_frame();
}

BenchApp empty_app(benchmark::State& state, ew::SceneDef (*def)()) {
    BenchApp app = bench_app(state);
    if (!app) return app;
    app->register_scene(0, {"empty", [](ew::Scene&) {}, {}});
    app->register_scene(kLoaded, def());
    app->load_scene_now(0);
    return app;
}

void BM_SwitchTo(benchmark::State& state, ew::SceneDef (*def)()) {
    double switched = 0, cold = 0, loading = 0, longest_load_frame = 0;
    double first_rasterised = 0, cold_rasterised = 0;
    for (auto _ : state) {
        // Loaded in the background: the switch is the frame that builds, then the first drawn frame.
        BenchApp a = empty_app(state, def);
        if (!a) return;
        auto load = a->load_scene_async(kLoaded);
        double s = 0;
        while (!load->done) {
            const double t = seconds_of([&] { a->step_frame(); });
            if (load->done) {
                s += t;  // this frame built the scene
            } else {
                loading += t;
                longest_load_frame = std::max(longest_load_frame, t);
            }
        }
        const std::size_t before = a->presenter()->renderer()->rasterised();
        s += seconds_of([&] {
            a->step_frame();
            draw(*a);
        });
        first_rasterised += static_cast<double>(a->presenter()->renderer()->rasterised() - before);
        switched += s;
        state.SetIterationTime(s);

        // Built at once: the first frame rasterises what it shows.
        BenchApp b = empty_app(state, def);
        if (!b) return;
        const std::size_t cold_before = b->presenter()->renderer()->rasterised();
        cold += seconds_of([&] {
            b->load_scene_now(kLoaded);
            b->step_frame();
            draw(*b);
        });
        cold_rasterised += static_cast<double>(b->presenter()->renderer()->rasterised() - cold_before);
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["switch_ms"] = switched / n * 1e3;
    state.counters["cold_ms"] = cold / n * 1e3;
    state.counters["loading_ms"] = loading / n * 1e3;
    state.counters["longest_load_frame_ms"] = longest_load_frame * 1e3;
    state.counters["first_frame_rasters"] = first_rasterised / n;
    state.counters["cold_rasters"] = cold_rasterised / n;
}

}  // namespace

BENCHMARK_CAPTURE(BM_SwitchTo, duel, scenes::duel_scene)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SwitchTo, battle, scenes::battle_scene)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
