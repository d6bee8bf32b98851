#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ew {

class CommitLog;

// The application's writable folder. Names are plain file names inside it.
class DataFolder {
public:
    DataFolder() = default;
    explicit DataFolder(std::string path) : path_(std::move(path)) {}

    // Creates the folder when missing and proves it writable; false with a message otherwise.
    bool open(std::string* error);
    const std::string& path() const { return path_; }
    std::string path_of(std::string_view name) const { return path_ + "/" + std::string(name); }

    bool exists(std::string_view name) const;
    std::optional<std::string> read_text(std::string_view name) const;
    // Writes to a temporary file in the same folder, flushes it, then renames it over the old
    // file, so a crash leaves either the old or the new file, never half of one.
    bool write_atomic(std::string_view name, std::string_view text, std::string* error = nullptr) const;
    // Every file replaced from now on is recorded there; none stops it.
    void set_commit_log(CommitLog* log) { log_ = log; }

    // The per-user folder the platform offers for this game.
    static std::string default_path();

private:
    std::string path_;
    CommitLog* log_ = nullptr;
};

// Read-only packaged resources, by relative path ("Lang/EN", "sprites/ui/panel.svg").
class Assets {
public:
    Assets() = default;
    explicit Assets(std::string root) : root_(std::move(root)) {}

    // --assets, else "assets" beside the executable, else the source tree's assets.
    static std::string locate(const std::string& given, const std::string& exe_dir);

    const std::string& root() const { return root_; }
    std::string path_of(std::string_view rel) const { return root_ + "/" + std::string(rel); }
    bool exists(std::string_view rel) const;
    // Whole file as bytes; served from the cache when preloaded.
    std::optional<std::string> read(std::string_view rel);
    // Reads a file into the cache (background scene loads do this, one file a step).
    bool preload(std::string_view rel);
    void clear_cache() { cache_.clear(); }

private:
    std::string root_;
    std::map<std::string, std::string, std::less<>> cache_;
};

// Reads a whole file; nullopt when it cannot be opened.
std::optional<std::string> read_file(const std::string& path);

}  // namespace ew
