// soundgen OUT_DIR: renders every game sound into OUT_DIR (normally assets/sounds).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "sounds.hpp"

namespace fs = std::filesystem;

// Returns 0 after help or a full run, 2 for a wrong argument count and 1 for a folder or write
// failure. The first failed write ends the run, so files written before it stay in place.
int main(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fprintf(argc == 2 ? stdout : stderr,
                     "usage: soundgen OUT_DIR\n"
                     "Renders the game's sounds as 16-bit mono WAV files (%d Hz) into OUT_DIR.\n",
                     soundgen::kRate);
        return argc == 2 ? 0 : 2;
    }
    const fs::path dir = argv[1];
    std::error_code ec;
    // With an error code passed in, a failure to create the folder lands in ec and not in an
    // exception. A folder that already exists is no error.
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        std::fprintf(stderr, "soundgen: cannot use %s as the output folder: %s\n", dir.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return 1;
    }
    for (const auto& def : soundgen::catalogue()) {
        const soundgen::Buffer samples = def.render();
        const auto bytes = soundgen::wav_bytes(samples);
        const fs::path file = dir / def.file;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing before the test flushes buffered data, so a failed open, write or flush all show
        // up in the one check below.
        out.close();
        if (!out) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", file.c_str());
            return 1;
        }
        std::printf("%-18s %6.2f s  %s\n", def.file, static_cast<double>(samples.size()) / soundgen::kRate,
                    def.description);
    }
    return 0;
}
