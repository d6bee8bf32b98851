#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ew {

class App;

// Runs a script of commands, one a line ('#' starts a comment), alongside the frames:
// each frame it carries out commands until one makes it wait. A line that cannot be carried out
// ends the run with exit code 2 and a message naming the line.
class ScriptRunner {
public:
    struct Line {
        int number = 0;
        std::string command;
        std::vector<std::string> args;  // split at white space
        std::string rest;               // everything after the command, trimmed
    };
    // Carries out one line; false with a message when it cannot.
    using Handler = std::function<bool(App&, const Line&, std::string* error)>;

    // Commands from other modules of the engine (the user interface adds press, tap, ...).
    static void register_command(const std::string& name, Handler handler);
    static bool has_command(const std::string& name);

    bool load_file(const std::string& path, std::string* error);
    bool load_text(const std::string& text, std::string* error);

    // Runs until a wait; called at the start of every frame, before input is applied.
    void step(App& app);
    // A command handler asks for the next n frames to run before the following line.
    void wait_frames(long n) { wait_frames_ = n > wait_frames_ ? n : wait_frames_; }
    bool finished() const { return next_ >= lines_.size() && !waiting(); }
    // Whether the next step() may take a screenshot: its waits end there and a `screenshot` comes
    // before the next `wait` or `frames` (other commands that wait only make this err on the
    // side of drawing).
    bool screenshot_next(const App& app) const;

private:
    bool waiting() const { return wait_frames_ > 0 || wait_until_ >= 0; }
    bool run_line(App& app, const Line& line, std::string* error);

    std::vector<Line> lines_;
    std::size_t next_ = 0;
    long wait_frames_ = 0;
    double wait_until_ = -1;
    std::vector<std::string> release_next_frame_;
};

}  // namespace ew
