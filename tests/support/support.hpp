#pragma once
// Shared test helpers: a fresh headless application per test, temporary folders, and running
// the real executable.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/app.hpp"

namespace testing_support {

// A folder under /tmp removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
};

// A headless application on a fresh data folder with the real assets, statics returned to
// their program-start values and the log quiet. Scenes are registered by the test.
struct TestApp {
    explicit TestApp(ew::AppOptions options = {});
    ~TestApp();
    ew::App& operator*() { return *app; }
    ew::App* operator->() { return app.get(); }
    void frames(int n);              // n frames of 1/60 s
    void seconds(double s);          // frames until s seconds of real time passed
    TempDir dir;
    std::unique_ptr<ew::App> app;
};

struct RunResult {
    int exit_code = -1;
    std::string output;  // stdout and stderr together
};
// Runs a program with the given arguments (shell-quoted here), stdout and stderr together.
RunResult run_program(const std::string& program, const std::vector<std::string>& args);
// The same for the game executable.
RunResult run_game(const std::vector<std::string>& args);

std::string read_text(const std::string& path);

// Every entry of a packaged language file ("DE", "EN", ...): element name -> its "name" text.
std::map<std::string, std::string> packaged_texts(const std::string& file);

// The line of a --dump's JSON that holds the object at `path` (each object stands on a line of
// its own); empty when there is none.
std::string dump_line(const std::string& dump, const std::string& path);

}  // namespace testing_support
