#include "platform/store/settings_store.hpp"

#include <sqlite3.h>

#include "platform/core/log.hpp"

namespace ew {
namespace {
const char* type_name(SettingsStore::Type t) {
    switch (t) {
        case SettingsStore::Type::int_: return "int";
        case SettingsStore::Type::float_: return "float";
        case SettingsStore::Type::string_: return "string";
    }
    return "string";
}

// A prepared statement that finalises itself.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Stmt() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
    void text(int i, std::string_view v) { sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
};
}  // namespace

SettingsStore::~SettingsStore() { close(); }

bool SettingsStore::exec(const char* sql, std::string* error) const {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        if (error) *error = msg ? msg : "sqlite error";
        sqlite3_free(msg);
        return false;
    }
    return true;
}

void SettingsStore::report(const char* what) const {
    log_error(std::string("settings store: ") + what + ": " + (db_ ? sqlite3_errmsg(db_) : "not open"));
}

bool SettingsStore::open(const std::string& path, std::string* error) {
    close();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        if (error) *error = "cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        close();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    std::string err;
    if (!exec("PRAGMA journal_mode=WAL;", &err) || !exec("PRAGMA synchronous=FULL;", &err) ||
        !exec("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK(type IN "
              "('int','float','string')), value NOT NULL);",
              &err)) {
        if (error) *error = "cannot prepare " + path + ": " + err;
        close();
        return false;
    }
    return true;
}

void SettingsStore::close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool SettingsStore::has(std::string_view key) const { return type_of(key).has_value(); }

std::optional<SettingsStore::Type> SettingsStore::type_of(std::string_view key) const {
    if (!db_) return std::nullopt;
    Stmt st(db_, "SELECT type FROM settings WHERE key = ?1");
    if (!st) return std::nullopt;
    st.text(1, key);
    if (sqlite3_step(st.s) != SQLITE_ROW) return std::nullopt;
    const std::string t = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    if (t == "int") return Type::int_;
    if (t == "float") return Type::float_;
    return Type::string_;
}

int SettingsStore::get_int(std::string_view key, int def) const {
    if (!db_) return def;
    Stmt st(db_, "SELECT value FROM settings WHERE key = ?1 AND type = 'int'");
    if (!st) return def;
    st.text(1, key);
    if (sqlite3_step(st.s) != SQLITE_ROW) return def;
    return static_cast<int>(sqlite3_column_int64(st.s, 0));
}

float SettingsStore::get_float(std::string_view key, float def) const {
    if (!db_) return def;
    Stmt st(db_, "SELECT value FROM settings WHERE key = ?1 AND type = 'float'");
    if (!st) return def;
    st.text(1, key);
    if (sqlite3_step(st.s) != SQLITE_ROW) return def;
    return static_cast<float>(sqlite3_column_double(st.s, 0));
}

std::string SettingsStore::get_string(std::string_view key, std::string_view def) const {
    if (!db_) return std::string(def);
    Stmt st(db_, "SELECT value FROM settings WHERE key = ?1 AND type = 'string'");
    if (!st) return std::string(def);
    st.text(1, key);
    if (sqlite3_step(st.s) != SQLITE_ROW) return std::string(def);
    const unsigned char* v = sqlite3_column_text(st.s, 0);
    return v ? std::string(reinterpret_cast<const char*>(v), sqlite3_column_bytes(st.s, 0)) : std::string();
}

#define EW_UPSERT "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) " \
                  "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"

void SettingsStore::set_int(std::string_view key, int value) {
    if (!db_) return report("write");
    Stmt st(db_, EW_UPSERT);
    st.text(1, key);
    st.text(2, type_name(Type::int_));
    sqlite3_bind_int64(st.s, 3, value);
    if (sqlite3_step(st.s) != SQLITE_DONE) report("write");
}

void SettingsStore::set_float(std::string_view key, float value) {
    if (!db_) return report("write");
    Stmt st(db_, EW_UPSERT);
    st.text(1, key);
    st.text(2, type_name(Type::float_));
    sqlite3_bind_double(st.s, 3, value);
    if (sqlite3_step(st.s) != SQLITE_DONE) report("write");
}

void SettingsStore::set_string(std::string_view key, std::string_view value) {
    if (!db_) return report("write");
    Stmt st(db_, EW_UPSERT);
    st.text(1, key);
    st.text(2, type_name(Type::string_));
    st.text(3, value);
    if (sqlite3_step(st.s) != SQLITE_DONE) report("write");
}

void SettingsStore::remove(std::string_view key) {
    if (!db_) return report("delete");
    Stmt st(db_, "DELETE FROM settings WHERE key = ?1");
    st.text(1, key);
    if (sqlite3_step(st.s) != SQLITE_DONE) report("delete");
}

void SettingsStore::remove_all() {
    if (!db_) return report("delete");
    if (!exec("DELETE FROM settings;", nullptr)) report("delete");
}

}  // namespace ew
