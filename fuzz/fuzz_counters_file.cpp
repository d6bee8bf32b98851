// The counters file reader over any bytes, from a fresh run each time.
#include "fuzz_support.hpp"
#include "persistence/Time_saver.hpp"
#include "platform/core/files.hpp"
#include "platform/core/statics.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::quiet();
    ew::statics::reset_all();
    fuzz_support::write_scratch(Time_saver::file_name(), fuzz_support::bytes_of(data, size));
    Time_saver::Load(ew::DataFolder(fuzz_support::scratch_dir()));
    return 0;
}
