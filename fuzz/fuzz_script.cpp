// The script reader over any bytes.
#include <string>

#include "fuzz_support.hpp"
#include "platform/app/script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::quiet();
    // A new runner for each input, so that nothing the runner itself holds carries over from the
    // last.
    ew::ScriptRunner runner;
    std::string error;
    (void)runner.load_text(std::string(fuzz_support::bytes_of(data, size)), &error);
    return 0;
}
