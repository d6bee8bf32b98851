/*
 * Gives a test its throwaway folder, an application running inside it, and the output of programs
 * run through the shell. A TestApp puts its data in its own TempDir unless the options name a
 * folder, and resets the process-wide statics both before the application starts and after it
 * ends. Starting a second one therefore resets the statics under the first, so they should live
 * one after the other.
 */
#include "support/support.hpp"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/core/log.hpp"
#include "platform/core/statics.hpp"
#include "platform/core/xml.hpp"
#include "platform/screen/scene_presenter.hpp"

namespace testing_support {

// Named from std::random_device rather than mkdtemp: under node, mkdtemp draws its name from the
// millisecond clock and fixed wasm addresses, so test programs started together chose the same
// names and gave up.
TempDir::TempDir() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, "edgewise-test-%08x%08x", random(), random());
        const std::string candidate = (base / name).string();
        // mkdir tests and claims the name in one step, so two programs drawing the same name
        // cannot both get it. Only a name already taken is worth another draw; other errors end
        // the loop.
        if (mkdir(candidate.c_str(), 0700) == 0) {
            path_ = candidate;
            return;
        }
        if (errno != EEXIST) break;
    }
    throw std::runtime_error("cannot make a temporary folder in " + base.string() + ": " + std::strerror(errno));
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& text) const {
    std::ofstream(file(name), std::ios::binary) << text;
}

TestApp::TestApp(ew::AppOptions options) {
    ew::statics::reset_all();
    ew::logging::set_echo(false);
    ew::logging::clear_tail();
    options.headless = true;
    if (options.data_dir.empty()) options.data_dir = dir.file("data");
    if (options.assets_dir.empty()) options.assets_dir = EDGEWISE_ASSETS;
    // A fixed seed makes runs repeat unless the test chose its own.
    if (!options.seed_given) {
        options.seed = 1;
        options.seed_given = true;
    }
    ew::App::set_presenter_factory(ew::make_scene_presenter);
    app = std::make_unique<ew::App>(options);
    std::string error;
    if (!app->init(&error)) throw std::runtime_error("app init: " + error);
}

TestApp::~TestApp() {
    app.reset();
    ew::statics::reset_all();
}

void TestApp::frames(int n) {
    for (int i = 0; i < n; ++i) app->step_frame();
}

void TestApp::seconds(double s) {
    // Summed frame times can land a hair under the target; the small margin keeps that from
    // costing an extra frame.
    const double end = app->time().real_time() + s - 1e-6;
    while (app->time().real_time() < end) app->step_frame();
}

static std::string quote(const std::string& s) {
    std::string out = "'";
    // A single quote closes the string, adds an escaped quote and opens it again: it's becomes
    // 'it'\''s'.
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

RunResult run_game(const std::vector<std::string>& args) { return run_program(EDGEWISE_EXE, args); }

RunResult run_program(const std::string& program, const std::vector<std::string>& args) {
    std::string cmd = quote(program);
    for (const auto& a : args) cmd += " " + quote(a);
    cmd += " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int status = pclose(p);
    // Without a normal exit there is no status to read, so the result is -1, as when popen fails.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::map<std::string, std::string> packaged_texts(const std::string& file) {
    std::map<std::string, std::string> out;
    const auto doc = ew::xml::parse(read_text(std::string(EDGEWISE_ASSETS) + "/Lang/" + file));
    if (doc) ew::xml::walk(*doc, [&](const ew::xml::Element& e) { out[e.name] = e.attribute("name").value_or(""); });
    return out;
}

std::string dump_line(const std::string& dump, const std::string& path) {
    // The closing quote makes the whole path match: "Canvas/Left" does not find
    // "Canvas/Left/Play".
    const auto at = dump.find("{\"path\": \"" + path + "\"");
    if (at == std::string::npos) return "";
    return dump.substr(at, dump.find('\n', at) - at);
}

}  // namespace testing_support
