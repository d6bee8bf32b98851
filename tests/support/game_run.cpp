/*
 * Plays scripts in the real executable and reads back what they leave. Each play passes the same
 * data folder, which store() opens too, so a test can store a history, play on it and read the
 * result.
 */
#include "support/game_run.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace testing_support {

RunResult GameRun::play(const std::string& script) const {
    dir.write("script.txt", script);
    std::vector<std::string> args = {"--headless"};
    if (options_.seed) args.insert(args.end(), {"--seed", std::to_string(*options_.seed)});
    if (options_.size) args.insert(args.end(), {"--size", *options_.size});
    args.insert(args.end(), {"--data-dir", data(), "--script", dir.file("script.txt")});
    return run_game(args);
}

std::unique_ptr<ew::SettingsStore> GameRun::store() const {
    // A test may ask for the store before anything has made the data folder.
    std::filesystem::create_directories(data());
    auto s = std::make_unique<ew::SettingsStore>();
    std::string error;
    EXPECT_TRUE(s->open(data() + "/settings.sqlite", &error)) << error;
    return s;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An object missing from the dump gives an empty line, so it counts as not shown.
bool shown(const std::string& dump, const std::string& path) {
    return has(dump_line(dump, path), "\"active\": true");
}

}  // namespace testing_support
