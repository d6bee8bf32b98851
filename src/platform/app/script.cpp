/*
 * Plays a text script against the running app, one step() at a time. Loading cuts the text into
 * lines of command, arguments and rest; step() then runs lines from next_ on until one starts a
 * wait, quits or fails. Waits are state rather than blocking calls: a count of frames or a
 * deadline in real time, which later steps check before they go on. Commands not built in come
 * from a registry shared by the whole process, and an error ends the run through App::fail with
 * the script's line number.
 */
#include "platform/app/script.hpp"

#include <cmath>
#include <cstdio>
#include <sstream>

#include <unistd.h>

#include "platform/app/app.hpp"
#include "platform/app/presenter.hpp"
#include "platform/core/files.hpp"
#include "platform/core/log.hpp"
#include "platform/core/number_io.hpp"
#include "platform/input/input.hpp"

namespace ew {
namespace {
std::map<std::string, ScriptRunner::Handler>& registry() {
    // Built on first use, so a handler can be registered while other static objects are still
    // being initialised.
    static std::map<std::string, ScriptRunner::Handler> r;
    return r;
}
// Carriage returns count as blanks, so a script with Windows line ends reads the same.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
// Commands that the user interface brings; until it is built they stop the run clearly.
const char* const kUiCommands[] = {"press", "release", "tap", "tap-text", "select", "slide", "touch"};
// Has to match the branches of run_line: a built-in command left out here would work alone but be
// refused as unknown after in-scene.
const char* const kOwnCommands[] = {"wait", "frames", "key", "dump", "screenshot", "memory", "quit", "in-scene"};
// s without its first n words.
std::string drop_words(const std::string& s, int n) {
    // Each round skips the blanks before a word, then the word, and stays at the end once the text
    // runs out. With n = 2, "3 key tap a" goes from 0 to 1 to 5 and gives "tap a".
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) {
        at = s.find_first_not_of(" \t", at);
        at = at == std::string::npos ? s.size() : s.find_first_of(" \t", at);
        if (at == std::string::npos) at = s.size();
    }
    return trim(s.substr(at));
}
}  // namespace

// A second handler under the same name replaces the first. Built-in commands are tested before the
// registry, so a handler cannot take over one of their names.
void ScriptRunner::register_command(const std::string& name, Handler handler) { registry()[name] = std::move(handler); }
bool ScriptRunner::has_command(const std::string& name) { return registry().count(name) > 0; }

static bool known_command(const std::string& name) {
    for (const char* c : kOwnCommands)
        if (name == c) return true;
    for (const char* c : kUiCommands)
        if (name == c) return true;
    return ScriptRunner::has_command(name);
}

bool ScriptRunner::load_file(const std::string& path, std::string* error) {
    auto text = read_file(path);
    if (!text) {
        if (error) *error = "cannot read script " + path;
        return false;
    }
    return load_text(*text, error);
}

// Replaces the script held so far and starts from its first line. Commands are not checked here;
// an unknown one fails when its turn comes.
bool ScriptRunner::load_text(const std::string& text, std::string* error) {
    lines_.clear();
    next_ = 0;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counts blank and comment lines too, so the number in an error message is the one an
        // editor shows.
        ++number;
        // Cuts at the first # wherever it stands, so an argument cannot contain one.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        const std::string t = trim(raw);
        if (t.empty()) continue;
        Line line;
        line.number = number;
        std::istringstream words(t);
        words >> line.command;
        std::string w;
        while (words >> w) line.args.push_back(w);
        // rest keeps the spacing between words, which args loses. t is trimmed, so the command
        // starts at 0 and its length is where the rest begins.
        line.rest = trim(t.substr(line.command.size()));
        lines_.push_back(std::move(line));
    }
    return true;
}

static bool parse_number(const std::string& s, double& out) { return read_number(s, out); }

// The process's resident memory in KiB, 0 where the system does not say.
static long resident_kb() {
    long kb = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        long pages_total = 0, pages_resident = 0;
        // statm counts in pages and its second number is the resident ones: with pages of 4096
        // bytes, 1000 pages give 4000 KiB.
        if (std::fscanf(f, "%ld %ld", &pages_total, &pages_resident) == 2) kb = pages_resident * (sysconf(_SC_PAGESIZE) / 1024);
        std::fclose(f);
    }
    return kb;
}

// Returns false with a message in error, which must not be null here. A wait is only noted in the
// members; step() does the waiting.
bool ScriptRunner::run_line(App& app, const Line& line, std::string* error) {
    const std::string& c = line.command;
    auto need = [&](std::size_t n, const char* form) {
        if (line.args.size() == n) return true;
        *error = std::string("'") + c + "' wants: " + form;
        return false;
    };
    if (c == "wait") {
        double s = 0;
        if (!need(1, "wait SECONDS")) return false;
        // A wait that can never end (inf, nan) would hang the run for good.
        if (!parse_number(line.args[0], s) || !std::isfinite(s) || s < 0) {
            *error = "'wait' wants seconds of 0 or more, got '" + line.args[0] + "'";
            return false;
        }
        wait_until_ = app.time().real_time() + s;
        return true;
    }
    if (c == "frames") {
        double n = 0;
        if (!need(1, "frames N")) return false;
        if (!parse_number(line.args[0], n) || !std::isfinite(n) || n < 0 || n > 1e12 || n != static_cast<long>(n)) {
            *error = "'frames' wants a whole number, got '" + line.args[0] + "'";
            return false;
        }
        // The next step lowers the count before testing it, so "frames 1" goes on at the next step
        // and "frames 3" at the third.
        wait_frames_ = static_cast<long>(n);
        return true;
    }
    if (c == "key") {
        if (!need(2, "key down|up|tap KEY")) return false;
        const std::string& how = line.args[0];
        const std::string key = Input::normalise_key(line.args[1]);
        if (!Input::is_known_key(key)) {
            *error = "unknown key '" + line.args[1] + "'";
            return false;
        }
        if (how == "down") app.input().queue_key(key, true);
        else if (how == "up") app.input().queue_key(key, false);
        else if (how == "tap") {
            app.input().queue_key(key, true);
            // step() queues this release at its very start, before it looks at any wait, so the
            // key is up again for the following frame.
            release_next_frame_.push_back(key);
            wait_frames_ = 1;  // the press must be seen by a frame before the release
        } else {
            *error = "'key' wants down, up or tap, got '" + how + "'";
            return false;
        }
        return true;
    }
    if (c == "dump") {
        if (!need(1, "dump FILE")) return false;
        return app.write_dump(line.args[0], error);
    }
    if (c == "screenshot") {
        if (!need(1, "screenshot FILE")) return false;
        if (!app.presenter()) {
            *error = "no picture to save: this run draws nothing";
            return false;
        }
        return app.presenter()->screenshot(app, line.args[0], error);
    }
    if (c == "memory") {
        // Not in the dump, which stays the same from run to run.
        log_info("resident memory: " + std::to_string(resident_kb()) + " KiB");
        return true;
    }
    if (c == "in-scene") {
        // A line for one scene only: a long run goes on whichever scene a fall left it in.
        double index = 0;
        if (line.args.size() < 2 || !parse_number(line.args[0], index) || index != static_cast<int>(index)) {
            *error = "'in-scene' wants: in-scene INDEX COMMAND ...";
            return false;
        }
        Line inner;
        inner.number = line.number;
        inner.command = line.args[1];
        inner.args.assign(line.args.begin() + 2, line.args.end());
        // rest still holds the index and the inner command. Dropping both gives the inner line the
        // rest it would have had alone.
        inner.rest = drop_words(line.rest, 2);
        // Checked in every scene, so a misspelt line fails at once rather than on the first fall.
        if (!known_command(inner.command)) {
            *error = "unknown command '" + inner.command + "'";
            return false;
        }
        if (inner.command == "in-scene") {  // one scene a line; nesting would only recurse
            *error = "'in-scene' holds one command, not another 'in-scene'";
            return false;
        }
        // Another scene being active counts as success, so the script moves on to its next line.
        if (app.active_scene_index() != static_cast<int>(index)) return true;
        return run_line(app, inner, error);
    }
    if (c == "quit") {
        app.quit();
        // Skips the remaining lines, so screenshot_next finds nothing ahead either.
        next_ = lines_.size();
        return true;
    }
    // Looked up before the interface names below, so once a handler for "press" is registered it
    // runs and the message is not reached.
    if (auto it = registry().find(c); it != registry().end()) return it->second(app, line, error);
    for (const char* ui : kUiCommands)
        if (c == ui) {
            *error = "'" + c + "' needs the user interface, which this build does not have yet";
            return false;
        }
    *error = "unknown command '" + c + "'";
    return false;
}

// Looks ahead from next_ for a screenshot, stopping at the first wait, quit or frames line other
// than "frames 0". A change to the waiting rules of step() has to be made here too.
bool ScriptRunner::screenshot_next(const App& app) const {
    // The same tests as step(), without changing anything.
    if (wait_frames_ > 1) return false;
    if (wait_until_ >= 0 && app.time().real_time() + app.options().frame_time + 1e-9 < wait_until_) return false;
    for (std::size_t i = next_; i < lines_.size(); ++i) {
        const std::string& c = lines_[i].command;
        if (c == "screenshot") return true;
        if (c == "frames" && lines_[i].args.size() == 1 && lines_[i].args[0] == "0") continue;
        if (c == "wait" || c == "frames" || c == "quit") return false;
    }
    return false;
}

void ScriptRunner::step(App& app) {
    // Comes before the early returns below, or a wait would keep a tapped key down.
    for (const auto& key : release_next_frame_) app.input().queue_key(key, false);
    release_next_frame_.clear();
    if (wait_frames_ > 0) {
        --wait_frames_;
        if (wait_frames_ > 0) return;
    }
    if (wait_until_ >= 0) {
        // Real time of the frame about to run: this frame's time plus one frame step.
        if (app.time().real_time() + app.options().frame_time + 1e-9 < wait_until_) return;
        wait_until_ = -1;
    }
    while (next_ < lines_.size() && !waiting() && !app.quit_requested()) {
        // next_ moves on before the line runs, so the value that quit gives it stands.
        const Line& line = lines_[next_++];
        std::string error;
        if (!run_line(app, line, &error)) {
            app.fail(2, "script line " + std::to_string(line.number) + ": " + error);
            return;
        }
    }
}

}  // namespace ew
