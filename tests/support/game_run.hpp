#pragma once
// The real executable, headless, on a data folder of its own in a temporary folder: a test
// writes a script, plays it, and reads back the dumps, screenshots and files the run left.
#include <memory>
#include <optional>
#include <string>

#include "platform/store/settings_store.hpp"
#include "support/support.hpp"

namespace testing_support {

class GameRun {
public:
    struct Options {
        std::optional<int> seed = {};          // none: the game's own default
        std::optional<std::string> size = {};  // "WxH"; none: the game's own default
    };
    GameRun() = default;
    explicit GameRun(Options options) : options_(std::move(options)) {}

    std::string data() const { return dir.file("data"); }
    // A file beside the data folder, for the script's dumps and screenshots.
    std::string at(const std::string& name) const { return dir.file(name); }
    // Writes the script and plays it to its end (or the first failing line).
    RunResult play(const std::string& script) const;
    // The text of a file the run wrote beside the data folder.
    std::string dump(const std::string& name) const { return read_text(at(name)); }
    // The line of object `path` in dump `name`.
    std::string line(const std::string& name, const std::string& path) const { return dump_line(dump(name), path); }
    // The run's settings store, opened on its data folder (made when it is missing), so a test
    // can give a run a history or read what it stored.
    std::unique_ptr<ew::SettingsStore> store() const;

    TempDir dir;

private:
    Options options_;
};

bool has(const std::string& text, const std::string& part);
// Whether the object at `path` of a dump is active.
bool shown(const std::string& dump, const std::string& path);

}  // namespace testing_support
