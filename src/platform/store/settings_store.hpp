#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ew {

class CommitLog;

// Typed key-value settings in a SQLite file, one table:
//   settings(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK(type IN ('int','float','string')),
//            value NOT NULL)
// Every write is its own committed transaction, so a crash right after it keeps it. Values are
// bound as parameters, never spliced into SQL.
class SettingsStore {
public:
    enum class Type { int_, float_, string_ };

    SettingsStore() = default;
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens or creates the store. A file that holds no usable store (not a database, damaged, a
    // table of another layout) is renamed to "<path>.corrupt-<UTC time>", logged, and an empty
    // store starts in its place. False with a message when the file cannot be used and must not
    // be moved: it is read-only, locked or unreadable.
    bool open(const std::string& path, std::string* error);
    // Every commit from now on is recorded there (and the whole store at the next open); none
    // stops it. The log must outlive the store's use of it.
    void set_commit_log(CommitLog* log) { log_ = log; }
    void close();
    bool is_open() const { return db_ != nullptr; }

    bool has(std::string_view key) const;
    std::optional<Type> type_of(std::string_view key) const;
    // A key stored with another type, or a value that does not fit the type (text in an int, an
    // int outside 32 bits, a float that is not finite), reads as the default and logs one line
    // naming the key, what it holds and what is used.
    int get_int(std::string_view key, int def = 0) const;
    float get_float(std::string_view key, float def = 0.0f) const;
    std::string get_string(std::string_view key, std::string_view def = {}) const;

    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value);
    void set_string(std::string_view key, std::string_view value);
    void remove(std::string_view key);
    void remove_all();

    // Every row as it is stored: its type tag and its value as text (a float with the digits
    // that give it back exactly).
    struct Entry {
        std::string type, value;
        bool operator==(const Entry&) const = default;
    };
    std::map<std::string, Entry> contents() const;
    static std::string float_text(float value);

    // The writes made while one is alive are committed together when it goes, so that a crash
    // keeps all of them or none (the keys of one kill, say).
    class Together {
    public:
        explicit Together(SettingsStore& store);
        ~Together();
        Together(const Together&) = delete;
        Together& operator=(const Together&) = delete;

    private:
        SettingsStore& store_;
        bool begun_ = false;
    };

private:
    // Why a file could not become the store: something not to touch (read-only, locked, failing
    // disk), or a file that holds no usable store and may be moved aside.
    enum class Refusal { none, fatal, unusable };
    Refusal try_open(const std::string& path, std::string* why);
    std::string foreign_layout() const;
    bool exec(const char* sql, std::string* error) const;
    void report(const char* what) const;
    // Runs a prepared change (`op`, in the commit log's words); a committed one is announced to
    // the platform and recorded, a failed one logged.
    void finish(sqlite3_stmt* st, const char* what, std::vector<std::string> op);
    void log_state() const;

    sqlite3* db_ = nullptr;
    CommitLog* log_ = nullptr;
    // Inside a Together: the changes made so far, recorded when it commits.
    bool together_ = false;
    std::vector<std::string> together_ops_;
};

}  // namespace ew
