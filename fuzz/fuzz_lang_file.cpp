// The language file reader over any bytes: parse, then apply to a loader's table of keys.
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "localisation/lang_file.hpp"
#include "platform/core/files.hpp"

// The language file has to be in the scratch folder before `read` looks for it; the 0 then picks
// the only name in `files`.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::quiet();
    fuzz_support::write_scratch("Lang/EN", fuzz_support::bytes_of(data, size));
    ew::Assets assets(fuzz_support::scratch_dir());
    const std::vector<std::string> files = {"EN"};
    if (const auto entries = lang_file::read(assets, files, 0, "fuzz")) {
        struct Loader {
            std::string play;
            std::vector<std::string> tips;
        } loader;
        // One key has a single string as its target and the other a list it appends to, so one
        // input can exercise both kinds.
        const lang_file::Target<Loader> keys[] = {{.key = "play", .text = &Loader::play},
                                                  {.key = "tip", .appends = &Loader::tips}};
        lang_file::apply<Loader>(loader, keys, *entries);
    }
    return 0;
}
