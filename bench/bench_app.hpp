#pragma once
// A quiet headless application for the benchmarks.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/app/app.hpp"
#include "platform/core/log.hpp"
#include "platform/screen/scene_presenter.hpp"

// Null, with the benchmark marked skipped, when the application cannot start.
inline std::unique_ptr<ew::App> bench_app(benchmark::State& state, int width = 1280, int height = 720) {
    ew::logging::set_echo(false);
    ew::AppOptions o;
    o.headless = true;
    o.width = width;
    o.height = height;
    o.data_dir = "/tmp/edgewise-bench";
    ew::App::set_presenter_factory(ew::make_scene_presenter);
    auto app = std::make_unique<ew::App>(o);
    std::string err;
    if (!app->init(&err)) {
        state.SkipWithError(err.c_str());
        return nullptr;
    }
    return app;
}
