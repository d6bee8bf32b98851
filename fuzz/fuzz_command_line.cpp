// The command line parser over any bytes, split into arguments at each NUL (as argv is); a line
// it takes must give sane options.
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "platform/app/options.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::quiet();
    std::vector<std::string> args(1);
    for (char c : fuzz_support::bytes_of(data, size)) {
        if (c == '\0') args.emplace_back();
        else args.back() += c;
    }
    if (!args.back().size()) args.pop_back();
    const ew::ParseResult r = ew::parse_command_line(args);
    if (r.error.empty() && (r.options.width <= 0 || r.options.height <= 0 || !(r.options.frame_time > 0)))
        __builtin_trap();
    return 0;
}
