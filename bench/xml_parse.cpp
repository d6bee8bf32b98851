// Reading XML: the size of a file should set the time, whatever its shape (many attributes on
// one element, many elements, the deepest nesting a reader accepts).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/core/xml.hpp"

namespace {

// Times ew::xml::parse on three shapes of text, each made by its own generator. run() parses the
// finished text repeatedly and reports the bytes processed, so throughput can be compared between
// sizes: it stays level if time grows only in proportion to length. Building the text happens
// before the timed loop.
std::string many_attributes(int n) {
    std::string out = "<r><x";
    // The number keeps the names distinct, as XML forbids repeating an attribute on one element.
    for (int i = 0; i < n; ++i) out += " a" + std::to_string(i) + "=\"v\"";
    return out + "/></r>";
}

std::string many_elements(int n) {
    std::string out = "<GameSettings>";
    for (int i = 0; i < n; ++i) out += "<r_t value=\"" + std::to_string(i) + "\"/>";
    return out + "</GameSettings>";
}

std::string deepest() {
    std::string out;
    // 256 elements, each the only child of the one before.
    for (int i = 0; i < 256; ++i) out += "<d>";
    for (int i = 0; i < 256; ++i) out += "</d>";
    return out;
}

void run(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(ew::xml::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_ManyAttributes(benchmark::State& state) { run(state, many_attributes(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_ManyAttributes)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_ManyElements(benchmark::State& state) { run(state, many_elements(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_ManyElements)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_DeepestAccepted(benchmark::State& state) { run(state, deepest()); }
BENCHMARK(BM_DeepestAccepted)->Unit(benchmark::kMicrosecond);

}  // namespace
