// The bare frame loop: many updating components, many waiting routines.
#include <benchmark/benchmark.h>

#include "bench_app.hpp"

#include "platform/app/app.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"

namespace {

// Times step_frame on a scene of n objects with one Spinner each, first with update alone, then
// with a waiting routine on every Spinner too. Both benchmarks go through frames_with, which
// builds the scene before the timed loop, so the gap between their results is the cost of the
// waiting routines.
class Spinner : public ew::Component {
public:
    float angle = 0;
    void update() override { object().transform.local_rotation = angle += 1.0f; }
    ew::Routine tick() {
        // The routine never returns, so all n stay waiting for the whole run.
        for (;;) co_await ew::wait_real(0.05);
    }
};


void frames_with(benchmark::State& state, bool routines) {
    auto app_owner = bench_app(state);
    if (!app_owner) return;
    ew::App& app = *app_owner;
    const int n = static_cast<int>(state.range(0));
    app.register_scene(0, {"bench", [&](ew::Scene& s) {
                               for (int i = 0; i < n; ++i) {
                                   auto& sp = s.create("o" + std::to_string(i)).add<Spinner>();
                                   if (routines) sp.start_routine(sp.tick());
                               }
                           }, {}});
    app.load_scene_now(0);
    for (auto _ : state) app.step_frame();
    // One item is one component in one frame: 200 iterations with n 1000 give 200000.
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_FrameUpdates(benchmark::State& state) { frames_with(state, false); }
void BM_FrameRoutines(benchmark::State& state) { frames_with(state, true); }

}  // namespace

BENCHMARK(BM_FrameUpdates)->Arg(1000);
BENCHMARK(BM_FrameRoutines)->Arg(1000);
