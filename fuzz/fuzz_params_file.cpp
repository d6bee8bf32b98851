// The block-button file reader over any bytes, then its rewrite of the same file.
#include "control/block_buttons_file.hpp"
#include "fuzz_support.hpp"
#include "platform/core/files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::quiet();
    const std::string name(block_buttons_file::kName);
    fuzz_support::write_scratch(name, fuzz_support::bytes_of(data, size));
    const ew::DataFolder folder(fuzz_support::scratch_dir());
    const auto before = block_buttons_file::read_invert(folder);
    // The options screen rewrites whatever it finds; the rewrite must read back as written.
    const bool invert = !before.value_or(false);
    if (block_buttons_file::write_invert(folder, invert) && block_buttons_file::read_invert(folder) != invert)
        __builtin_trap();
    return 0;
}
