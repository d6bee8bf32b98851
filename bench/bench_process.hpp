#pragma once
// Whole processes for the benchmarks: the game executable and the bare SDL program, started
// from a clean environment of this process's own, timed and measured from outside.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "persistence/settings_keys.hpp"
#include "platform/store/settings_store.hpp"

extern char** environ;

struct ChildRun {
    int exit_code = -1;
    double to_first_frame_s = -1;  // from just before the start to the first frame done
    double to_exit_s = -1;
    long peak_rss_kb = -1;
};

// Runs argv[0] with its output thrown away; `log` is the file its log goes to, where the line
// "first frame done at N us of the steady clock" (the game's and the bare program's) is read.
inline ChildRun run_child(const std::vector<std::string>& argv, const std::string& log) {
    ChildRun out;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    std::filesystem::remove(log);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return out;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return out;
    out.to_exit_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    out.peak_rss_kb = usage.ru_maxrss;
    std::ifstream in(log);
    const std::string said = "first frame done at ";
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find(said);
        if (at == std::string::npos) continue;
        const long long us = std::stoll(line.substr(at + said.size()));
        const long long from = std::chrono::duration_cast<std::chrono::microseconds>(start.time_since_epoch()).count();
        out.to_first_frame_s = static_cast<double>(us - from) * 1e-6;
        break;
    }
    return out;
}

// A data folder of a returning player: the language chosen and the notice seen, so the menu is
// the first picture. Removed with the object.
struct ReturningPlayerFolder {
    std::string path;
    ReturningPlayerFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "edgewise-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return;
        path = tmpl;
        ew::SettingsStore store;
        std::string error;
        if (!store.open(path + "/settings.sqlite", &error)) {
            path.clear();
            return;
        }
        settings_keys::set(store, settings_keys::lang, 2);  // English
        settings_keys::set(store, settings_keys::warning, settings_keys::warning_shown);
        store.close();
    }
    ~ReturningPlayerFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
};
