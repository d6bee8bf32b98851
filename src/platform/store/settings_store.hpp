#pragma once
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace ew {

// Typed key-value settings in a SQLite file, one table:
//   settings(key TEXT PRIMARY KEY, type TEXT CHECK(type IN ('int','float','string')), value)
// Every write is its own committed transaction, so a crash right after it keeps it. Values are
// bound as parameters, never spliced into SQL.
class SettingsStore {
public:
    enum class Type { int_, float_, string_ };

    SettingsStore() = default;
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool open(const std::string& path, std::string* error);
    void close();
    bool is_open() const { return db_ != nullptr; }

    bool has(std::string_view key) const;
    std::optional<Type> type_of(std::string_view key) const;
    // A key stored with another type reads as the default.
    int get_int(std::string_view key, int def = 0) const;
    float get_float(std::string_view key, float def = 0.0f) const;
    std::string get_string(std::string_view key, std::string_view def = {}) const;

    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value);
    void set_string(std::string_view key, std::string_view value);
    void remove(std::string_view key);
    void remove_all();

private:
    bool exec(const char* sql, std::string* error) const;
    void report(const char* what) const;

    sqlite3* db_ = nullptr;
};

}  // namespace ew
