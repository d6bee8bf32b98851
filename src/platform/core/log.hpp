#pragma once
#include <deque>
#include <string>
#include <vector>

namespace ew {

// The debug log: stderr, an optional file, and an in-memory tail that tests read.
void log_info(const std::string& line);
void log_warn(const std::string& line);
void log_error(const std::string& line);
// The game's own debug lines ("Load Error", dagger state): plain text, info level.
inline void debug_log(const std::string& line) { log_info(line); }

namespace logging {
bool open_file(const std::string& path);
void close_file();
// Stderr output on or off (tests keep it quiet).
void set_echo(bool on);
// The last lines written, oldest first, without their level prefix.
std::vector<std::string> tail();
bool tail_contains(const std::string& text);
void clear_tail();
}  // namespace logging

}  // namespace ew
