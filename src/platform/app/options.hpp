#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ew {

// The command line of the game (see README). Parsing never exits; the caller decides.
struct AppOptions {
    bool headless = false;
    int width = 1280;
    int height = 720;
    std::string data_dir;    // empty: the per-user folder
    std::string assets_dir;  // empty: beside the executable, else the source tree
    std::string log_file;
    std::string script_file;
    std::string screenshot_file;
    std::string dump_file;
    std::string scene;       // a named extra scene (e.g. "gallery"); empty: scene 0
    long frames = -1;        // -1: no limit
    std::uint64_t seed = 0;
    bool seed_given = false;
    float frame_time = 1.0f / 60.0f;  // virtual clock step of headless runs
    bool show_help = false;
    bool show_version = false;
};

struct ParseResult {
    AppOptions options;
    std::string error;  // empty when the line was fine
};

ParseResult parse_command_line(const std::vector<std::string>& args);
std::string usage_text();

}  // namespace ew
