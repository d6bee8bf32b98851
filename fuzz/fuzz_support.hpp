#pragma once
// What every fuzz target shares: the log kept quiet, and a scratch folder of its own for readers
// that take their input from a file, as the game hands it to them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz_support {

// Quiets the log once; call at the top of every input.
void quiet();

// A folder of this process's own under /tmp, made on first use and removed at exit.
const std::string& scratch_dir();

// Writes the input whole to a file in the scratch folder (sub-folders made as needed).
void write_scratch(const std::string& name, std::string_view bytes);

inline std::string_view bytes_of(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz_support
