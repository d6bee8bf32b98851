#include "fuzz_support.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/core/log.hpp"

namespace fuzz_support {

void quiet() {
    static const bool once = [] {
        ew::logging::set_echo(false);
        return true;
    }();
    (void)once;
    // The tail would otherwise grow with every rejected input of a long run.
    ew::logging::clear_tail();
}

const std::string& scratch_dir() {
    // Kept alive past the exit handler that removes it. Memory-backed when the machine has it:
    // the readers' writes flush to disk.
    static const std::string* dir = [] {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        auto* d = new std::string((base / ("edgewise-fuzz-" + std::to_string(getpid()))).string());
        std::filesystem::create_directories(*d);
        std::atexit([] { std::error_code ec; std::filesystem::remove_all(scratch_dir(), ec); });
        return d;
    }();
    return *dir;
}

void write_scratch(const std::string& name, std::string_view bytes) {
    const std::filesystem::path path = std::filesystem::path(scratch_dir()) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzz_support
