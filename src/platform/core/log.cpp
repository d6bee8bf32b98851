/*
 * Sends each line to stderr while echo is on, to a file while one is open, and to a bounded tail
 * in memory. All functions work on one shared state, so the file, the echo switch and the tail
 * hold for the whole process.
 */
#include "platform/core/log.hpp"

#include <cstdio>

namespace ew {
namespace {
struct LogState {
    std::FILE* file = nullptr;
    bool echo = true;
    std::deque<std::string> tail;
};
// Built at the first call, so code that runs during static initialization can log too.
LogState& state() {
    static LogState s;
    return s;
}
constexpr std::size_t kTailLines = 2000;

void write(const char* level, const std::string& line) {
    LogState& s = state();
    if (s.echo) std::fprintf(stderr, "[%s] %s\n", level, line.c_str());
    if (s.file) {
        std::fprintf(s.file, "[%s] %s\n", level, line.c_str());
        // Flushed line by line, so the file is up to date if the process ends abruptly.
        std::fflush(s.file);
    }
    s.tail.push_back(line);
    if (s.tail.size() > kTailLines) s.tail.pop_front();
}
}  // namespace

void log_info(const std::string& line) { write("info", line); }
void log_warn(const std::string& line) { write("warn", line); }
void log_error(const std::string& line) { write("error", line); }

namespace logging {
bool open_file(const std::string& path) {
    // The earlier file is closed first, or its handle would be lost. If the new one cannot be
    // opened, logging goes on without a file.
    close_file();
    state().file = std::fopen(path.c_str(), "a");
    return state().file != nullptr;
}
void close_file() {
    if (state().file) std::fclose(state().file);
    state().file = nullptr;
}
void set_echo(bool on) { state().echo = on; }
std::vector<std::string> tail() { return {state().tail.begin(), state().tail.end()}; }
bool tail_contains(const std::string& text) {
    for (const auto& l : state().tail)
        if (l.find(text) != std::string::npos) return true;
    return false;
}
void clear_tail() { state().tail.clear(); }
}  // namespace logging

}  // namespace ew
