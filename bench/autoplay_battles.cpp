// Whole battles fought by the bot, headless and undrawn, as the balance runs fight them: game
// seconds per wall second of one process, and of one process per core side by side (the goal:
// 3,000x real time a process, growing near linearly with the cores).
#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <vector>

#include "simulate/battle_run.hpp"

namespace {

// Game seconds of the battles of `seeds`, fought one after the other.
double fight(std::uint64_t first_seed, int battles) {
    double game = 0;
    for (int i = 0; i < battles; ++i) {
        simulate::Battle_setup setup;
        setup.seed = first_seed + static_cast<std::uint64_t>(i);
        simulate::Battle_result r;
        if (simulate::run_battle(setup, r, nullptr)) game += r.game_seconds;
    }
    return game;
}

void BM_BattleOneProcess(benchmark::State& state) {
    std::uint64_t seed = 1;
    double game = 0;
    for (auto _ : state) game += fight(seed++, 1);
    state.counters["game_s_per_wall_s"] = benchmark::Counter(game, benchmark::Counter::kIsRate);
}

// Worker processes side by side, each fighting its own seeds. `per_process` is the mean of each
// worker's game seconds over its own wall time, so a worker that drew long battles does not
// count against the others; `game_s_per_wall_s` is the total over the slowest one's time.
// `per_process_cpu` divides by each worker's CPU time instead: on a machine others share, wall
// time counts their turns on the core too, while CPU time grows only with what the workers cost
// each other (caches, memory).
void BM_BattlesEveryCore(benchmark::State& state) {
    const int procs = static_cast<int>(state.range(0));
    constexpr int kEach = 12;  // battles last 20 to 90 game seconds: enough of them to even out
    struct Share {
        double game = 0, wall = 0, cpu = 0;
    };
    double game = 0, per_process = 0, per_process_cpu = 0;
    for (auto _ : state) {
        std::vector<std::pair<pid_t, int>> kids;
        for (int p = 0; p < procs; ++p) {
            int fds[2];
            if (pipe(fds) != 0) {
                state.SkipWithError("pipe");
                return;
            }
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                const auto start = std::chrono::steady_clock::now();
                const std::clock_t cpu_start = std::clock();
                Share s;
                s.game = fight(static_cast<std::uint64_t>(1 + p * kEach), kEach);
                s.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                s.cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
                const ssize_t n = write(fds[1], &s, sizeof s);
                _exit(n == sizeof s ? 0 : 1);
            }
            close(fds[1]);
            kids.emplace_back(pid, fds[0]);
        }
        for (auto [pid, fd] : kids) {
            Share s;
            if (read(fd, &s, sizeof s) == sizeof s) {
                game += s.game;
                if (s.wall > 0) per_process += s.game / s.wall / procs;
                if (s.cpu > 0) per_process_cpu += s.game / s.cpu / procs;
            }
            close(fd);
            waitpid(pid, nullptr, 0);
        }
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(game, benchmark::Counter::kIsRate);
    state.counters["per_process"] = per_process / static_cast<double>(state.iterations());
    state.counters["per_process_cpu"] = per_process_cpu / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_BattleOneProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// 1, 2, 4, 8 ... processes, then one on every core this process may run on (see taskset).
void every_core_args(benchmark::internal::Benchmark* b) {
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    for (int n = 1; n < cores; n *= 2) b->Arg(n);
    b->Arg(cores);
}
BENCHMARK(BM_BattlesEveryCore)->Apply(every_core_args)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
