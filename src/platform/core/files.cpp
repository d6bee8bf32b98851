/*
 * Reads whole files and replaces them in one step, for a writable data folder and a set of
 * read-only assets. DataFolder::open settles the folder path and creates the folder, so it comes
 * before the other calls that use the folder. write_atomic reports a replacement to the commit
 * log, when one is set, and calls note_saved_change only after the rename has worked. Assets reads
 * go to disk unless preload has put the bytes in the cache.
 */
#include "platform/core/files.hpp"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/commit_log.hpp"
#include "platform/core/persist.hpp"

namespace fs = std::filesystem;

namespace ew {

// A directory or a missing path gives nullopt, while an empty file gives an empty string, so
// callers can tell the two apart.
std::optional<std::string> read_file(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool DataFolder::open(std::string* error) {
    if (path_.empty()) path_ = default_path();
    if (path_.empty()) {
        if (error) *error = "no data folder: the platform offers none; give one with --data-dir";
        return false;
    }
    // Only the error_code forms: a folder under a parent that cannot be searched must give a
    // message, not an exception nobody catches.
    std::error_code made;
    fs::create_directories(path_, made);
    std::error_code seen;
    if (!fs::is_directory(path_, seen)) {
        // The folder check decides, not the result of the creation. If both calls report an error,
        // the one from the creation is shown, as it is nearer to the cause.
        const std::error_code& why = made ? made : seen;
        if (error) *error = "cannot create the data folder " + path_ + (why ? ": " + why.message() : "");
        return false;
    }
    // Opening a real file for writing also finds what the folder's mode bits do not show, such as
    // a read-only mount.
    const std::string probe = path_of(".write-test");
    std::FILE* f = std::fopen(probe.c_str(), "w");
    if (!f) {
        if (error) *error = "the data folder " + path_ + " cannot be written: " + std::strerror(errno);
        return false;
    }
    std::fclose(f);
    std::remove(probe.c_str());
    return true;
}

bool DataFolder::exists(std::string_view name) const {
    std::error_code ec;
    return fs::is_regular_file(path_of(name), ec);
}

std::optional<std::string> DataFolder::read_text(std::string_view name) const { return read_file(path_of(name)); }

bool DataFolder::write_atomic(std::string_view name, std::string_view text, std::string* error) const {
    const std::string target = path_of(name);
    const std::string tmp = target + ".tmp";
    if (log_) log_->line({"begin", "file", std::string(name), std::string(text)});
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    // The message is built first because fclose and remove can change errno. The target file has
    // not been touched at any point where this runs.
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + " " + tmp + ": " + std::strerror(errno);
        if (f) std::fclose(f);
        std::remove(tmp.c_str());
        if (log_) log_->failed();
        return false;
    };
    if (!f) return fail("cannot open");
    if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) return fail("cannot write");
    if (std::fflush(f) != 0) return fail("cannot flush");
    // fflush only hands the bytes to the system. fsync asks for them on disk before the rename
    // gives them the final name.
    if (fsync(fileno(f)) != 0) return fail("cannot sync");
    if (std::fclose(f) != 0) {
        // fclose ends the stream even when it reports an error, so f is cleared to keep fail from
        // closing it a second time.
        f = nullptr;
        return fail("cannot close");
    }
    f = nullptr;
    if (std::rename(tmp.c_str(), target.c_str()) != 0) return fail("cannot rename");
    if (log_) log_->done();
    note_saved_change();
    return true;
}

std::string DataFolder::default_path() {
    char* p = SDL_GetPrefPath("Edgewise", "Edgewise");
    if (!p) return {};
    // The copy lets SDL's buffer be freed at once. Trailing slashes go because path_of adds its
    // own.
    std::string out(p);
    SDL_free(p);
    while (!out.empty() && out.back() == '/') out.pop_back();
    return out;
}

std::string Assets::locate(const std::string& given, const std::string& exe_dir) {
    if (!given.empty()) return given;
    std::error_code ec;
    if (!exe_dir.empty() && fs::is_directory(exe_dir + "/assets", ec)) return exe_dir + "/assets";
#ifdef EDGEWISE_SOURCE_ASSETS
    return EDGEWISE_SOURCE_ASSETS;
#else
    return "assets";
#endif
}

bool Assets::exists(std::string_view rel) const {
    std::error_code ec;
    return fs::is_regular_file(path_of(rel), ec);
}

std::optional<std::string> Assets::read(std::string_view rel) {
    // A miss reads the disk and leaves the cache as it is; only preload fills it.
    if (auto it = cache_.find(rel); it != cache_.end()) return it->second;
    return read_file(path_of(rel));
}

bool Assets::preload(std::string_view rel) {
    if (cache_.count(std::string(rel))) return true;
    auto bytes = read_file(path_of(rel));
    if (!bytes) return false;
    cache_.emplace(std::string(rel), std::move(*bytes));
    return true;
}

}  // namespace ew
