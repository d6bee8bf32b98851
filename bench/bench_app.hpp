#pragma once
// A quiet headless application for the benchmarks, on a fresh temporary data folder of its own,
// and a clock for benchmarks that time two arms side by side in one loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/app.hpp"
#include "platform/core/log.hpp"
#include "platform/screen/scene_presenter.hpp"

// The application and its data folder, removed together.
struct BenchApp {
    std::string folder;
    std::unique_ptr<ew::App> app;
    BenchApp() = default;
    BenchApp(BenchApp&&) = default;
    BenchApp& operator=(BenchApp&&) = default;
    ~BenchApp() {
        app.reset();
        if (!folder.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    }
    explicit operator bool() const { return app != nullptr; }
    ew::App& operator*() const { return *app; }
    ew::App* operator->() const { return app.get(); }
};

// Empty, with the benchmark marked skipped, when the application cannot start.
inline BenchApp bench_app(benchmark::State& state, int width = 1280, int height = 720) {
    ew::logging::set_echo(false);
    BenchApp b;
    std::string tmpl = (std::filesystem::temp_directory_path() / "edgewise-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        state.SkipWithError("cannot make a temporary folder");
        return b;
    }
    b.folder = tmpl;
    ew::AppOptions o;
    o.headless = true;
    o.width = width;
    o.height = height;
    o.data_dir = b.folder;
    ew::App::set_presenter_factory(ew::make_scene_presenter);
    b.app = std::make_unique<ew::App>(o);
    std::string err;
    if (!b.app->init(&err)) {
        state.SkipWithError(err.c_str());
        b.app.reset();
    }
    return b;
}

// Seconds taken by f().
template <class F>
double seconds_of(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Two arms timed in every iteration of one loop, each in turn first, so neither has the warmer
// cache; the benchmark's time (UseManualTime) is arm a's.
struct SideBySide {
    double a = 0, b = 0;
    bool a_first = true;
    template <class A, class B>
    void run(benchmark::State& state, A&& arm_a, B&& arm_b) {
        double ta = 0, tb = 0;
        if (a_first) {
            ta = seconds_of(arm_a);
            tb = seconds_of(arm_b);
        } else {
            tb = seconds_of(arm_b);
            ta = seconds_of(arm_a);
        }
        a_first = !a_first;
        a += ta;
        b += tb;
        state.SetIterationTime(ta);
    }
    // The mean of each arm per iteration in `unit` seconds (1e-3: ms) and a / b as "ratio".
    void report(benchmark::State& state, const char* a_name, const char* b_name, double unit) const {
        const double n = static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
        state.counters[a_name] = a / n / unit;
        state.counters[b_name] = b / n / unit;
        state.counters["ratio"] = b > 0 ? a / b : 0;
    }
};
