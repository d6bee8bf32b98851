// From starting the game's process to its first drawn menu frame, beside a bare SDL program that
// opens the same window (headless: the same software target) and draws one frame, in the same
// loop. Both log the steady-clock moment their first frame is done; the wait runs from just
// before the spawn to that moment (loading the program and its libraries included, its exit not).
// The window arms need a display: run this under Xvfb (bench/README.md).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_process.hpp"

namespace {

// `first_start`: every game run finds no pictures kept from an earlier one (a new install, or a
// new version of a picture); otherwise one run before the loop keeps them, as for a returning player.
void start_to_first_frame(benchmark::State& state, bool headless, bool first_start) {
    if (!headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run (bench/README.md)");
        return;
    }
    ReturningPlayerFolder data;
    if (data.path.empty()) {
        state.SkipWithError("cannot prepare a data folder");
        return;
    }
    // Headless, the game draws a frame only for a picture; the picture is written after the
    // frame is done, so it is not part of the wait.
    std::vector<std::string> game{EDGEWISE_EXE, "--data-dir", data.path, "--log", data.file("game.log")};
    if (headless) game.insert(game.end(), {"--headless", "--screenshot", data.file("menu.png")});
    else game.insert(game.end(), {"--frames", "1"});
    std::vector<std::string> bare{BARE_SDL_START, "--log", data.file("bare.log")};
    if (headless) bare.push_back("--headless");
    const std::string kept = data.file("pictures");
    auto forget_pictures = [&] {
        std::error_code ec;
        std::filesystem::remove_all(kept, ec);
    };
    if (!first_start) run_child(game, data.file("game.log"));
    // Each in turn first, so neither finds the other's files warmer in the caches.
    bool game_first = true;
    double game_s = 0, bare_s = 0, game_rss = 0, bare_rss = 0;
    for (auto _ : state) {
        ChildRun g, b;
        if (first_start) forget_pictures();
        if (game_first) g = run_child(game, data.file("game.log"));
        b = run_child(bare, data.file("bare.log"));
        if (!game_first) g = run_child(game, data.file("game.log"));
        game_first = !game_first;
        if (g.exit_code != 0 || b.exit_code != 0 || g.to_first_frame_s < 0 || b.to_first_frame_s < 0) {
            state.SkipWithError(("exit codes " + std::to_string(g.exit_code) + " and " + std::to_string(b.exit_code) +
                                 ", or no first frame logged").c_str());
            return;
        }
        state.SetIterationTime(g.to_first_frame_s);
        game_s += g.to_first_frame_s;
        bare_s += b.to_first_frame_s;
        game_rss = std::max(game_rss, static_cast<double>(g.peak_rss_kb));
        bare_rss = std::max(bare_rss, static_cast<double>(b.peak_rss_kb));
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["game_ms"] = game_s / n * 1e3;
    state.counters["bare_ms"] = bare_s / n * 1e3;
    state.counters["ratio"] = bare_s > 0 ? game_s / bare_s : 0;
    state.counters["game_peak_MiB"] = game_rss / 1024;
    state.counters["bare_peak_MiB"] = bare_rss / 1024;
}

void BM_StartToMenuHeadless(benchmark::State& state) { start_to_first_frame(state, true, false); }
void BM_StartToMenuWindow(benchmark::State& state) { start_to_first_frame(state, false, false); }
void BM_FirstStartToMenuHeadless(benchmark::State& state) { start_to_first_frame(state, true, true); }
void BM_FirstStartToMenuWindow(benchmark::State& state) { start_to_first_frame(state, false, true); }

}  // namespace

BENCHMARK(BM_StartToMenuHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartToMenuWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FirstStartToMenuHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FirstStartToMenuWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
