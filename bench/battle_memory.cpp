// The game's peak resident memory over ten minutes of survival played by the bot, headless, in
// one process (from the menu, and back into survival from it after each fall), beside the bare
// SDL program's peak for the same start: the floor that every SDL game pays.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench_process.hpp"

namespace {

constexpr int kMinutes = 10;

void BM_SurvivalPeakMemory(benchmark::State& state) {
    ReturningPlayerFolder data;
    if (data.path.empty()) {
        state.SkipWithError("cannot prepare a data folder");
        return;
    }
    // Into survival from the menu; in a battle these lines are passed over.
    const std::string enter =
        "in-scene 0 tap-text To battle\nin-scene 0 frames 2\nin-scene 0 select battle_mode_drop 1\n"
        "in-scene 0 frames 2\nin-scene 0 tap-text Continue\n";
    std::string script = "frames 2\n" + enter;
    for (int m = 0; m < kMinutes; ++m) script += "frames 3600\n" + enter;
    std::ofstream(data.file("survival.txt")) << script;
    const std::vector<std::string> game{EDGEWISE_EXE, "--headless", "--data-dir", data.path, "--seed", "7",
                                        "--autoplay", "sharp", "--script", data.file("survival.txt"),
                                        "--log", data.file("game.log")};
    const std::vector<std::string> bare{BARE_SDL_START, "--headless", "--log", data.file("bare.log")};
    for (auto _ : state) {
        const ChildRun g = run_child(game, data.file("game.log"));
        const ChildRun b = run_child(bare, data.file("bare.log"));
        if (g.exit_code != 0 || b.exit_code != 0) {
            state.SkipWithError(("exit codes " + std::to_string(g.exit_code) + " and " + std::to_string(b.exit_code)).c_str());
            return;
        }
        state.counters["game_peak_MiB"] = static_cast<double>(g.peak_rss_kb) / 1024;
        state.counters["bare_peak_MiB"] = static_cast<double>(b.peak_rss_kb) / 1024;
        state.counters["game_s"] = g.to_exit_s;
    }
}

}  // namespace

BENCHMARK(BM_SurvivalPeakMemory)->Unit(benchmark::kSecond)->Iterations(1);
