/*
 * Keeps typed settings as rows of one SQLite table, each with a key, a type tag and a value. open
 * checks the file through try_open and, when it is damaged or has a foreign layout, moves it aside
 * and starts empty. Readers fall back to the caller's default, while setters and removals go
 * through finish, which commits each one alone or leaves it to an enclosing Together. With a
 * commit log set, changes are written to it before their commit, and its outcome is reported
 * afterwards. Without an open connection readers return defaults and writers only log an error.
 */
#include "platform/store/settings_store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <vector>

#include "platform/core/commit_log.hpp"
#include "platform/core/log.hpp"
#include "platform/core/persist.hpp"

namespace ew {
namespace {
// These words are stored in the file and repeated in the table's CHECK and in the readers, so they
// must change together; rows already saved would still carry the old word.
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
    // When preparing fails s stays null, which the bool test shows and sqlite3_finalize accepts.
    Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Stmt() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
    // The length is passed because a string_view need not end in a zero. SQLITE_TRANSIENT makes
    // SQLite take its own copy, so the view may go away before the statement runs. Parameters
    // count from 1.
    void text(int i, std::string_view v) { sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
};
}  // namespace

SettingsStore::~SettingsStore() { close(); }

// SQLite allocates the message, so it is freed here even when the caller passes a null error.
bool SettingsStore::exec(const char* sql, std::string* error) const {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        if (error) *error = msg ? msg : "sqlite error";
        sqlite3_free(msg);
        return false;
    }
    return true;
}

// SQLite keeps only the latest error, so this must come before another call on the connection.
void SettingsStore::report(const char* what) const {
    log_error(std::string("settings store: ") + what + ": " + (db_ ? sqlite3_errmsg(db_) : "not open"));
}

// On none the connection is open and the table ready; otherwise the connection is closed and why,
// which must not be null, holds the reason. Unusable means the file itself is bad and open may
// move it aside. Fatal covers the rest, such as a lock or a read-only file, where the settings may
// be intact and must stay in place.
SettingsStore::Refusal SettingsStore::try_open(const std::string& path, std::string* why) {
    close();
    // The text is taken as a copy because sqlite3_errmsg points into the connection that close()
    // is about to release.
    auto refuse = [&](int code, std::string what) {
        *why = std::move(what);
        close();
        return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? Refusal::unusable : Refusal::fatal;
    };
    // An existing file is first only read, so that one moved aside stays as it was, journal
    // files included (a writer would fold them in or delete them on closing).
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        // SQLite usually hands back a connection even when opening fails, to carry the error;
        // refuse closes it. It is null only when memory ran out.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return refuse(db_ ? sqlite3_errcode(db_) : SQLITE_NOMEM, db_ ? sqlite3_errmsg(db_) : "out of memory");
        // Waits up to two seconds for another connection's lock instead of failing at once.
        sqlite3_busy_timeout(db_, 2000);
        int code = SQLITE_OK;
        std::string verdict;
        {  // the statement must be finished before a refusal closes the connection
            // Stops at the first problem, and gives the single row "ok" when it finds none. A file
            // that is not a database gives no row but an error, handled in the else branch.
            Stmt check(db_, "PRAGMA quick_check(1)");
            if (check && sqlite3_step(check.s) == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(check.s, 0);
                verdict = t ? reinterpret_cast<const char*>(t) : "";
                if (verdict != "ok") code = SQLITE_CORRUPT;
                std::replace(verdict.begin(), verdict.end(), '\n', ' ');  // it goes into one log line
            } else {
                code = sqlite3_errcode(db_);
                verdict = sqlite3_errmsg(db_);
            }
        }
        if (code != SQLITE_OK) return refuse(code, code == SQLITE_CORRUPT ? "damaged: " + verdict : verdict);
        // A foreign layout is passed on as corruption, so that open moves the file aside like a
        // damaged one.
        if (std::string layout = foreign_layout(); !layout.empty()) return refuse(SQLITE_CORRUPT, layout);
        close();
    }
    // SQLITE_CANTOPEN makes this refusal fatal, so a file that passed the checks is not moved
    // aside merely because it cannot be opened for writing.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return refuse(SQLITE_CANTOPEN, db_ ? sqlite3_errmsg(db_) : "out of memory");
    // SQLite quietly falls back to reading only; the game would then lose every change.
    if (sqlite3_db_readonly(db_, "main") == 1) return refuse(SQLITE_READONLY, "the file is read-only");
    sqlite3_busy_timeout(db_, 2000);
    std::string err;
#ifdef __EMSCRIPTEN__
    // In a browser the file lives in memory until the page copies it to storage, and a WAL
    // journal would keep the latest changes in the -wal file: commit into the file itself.
    const char* journal = "PRAGMA journal_mode=DELETE;";
#else
    const char* journal = "PRAGMA journal_mode=WAL;";
#endif
    // FULL syncs on every commit, so a saved change outlasts a power cut. Each lone write pays for
    // that sync; a Together pays once for the whole group.
    if (!exec(journal, &err) || !exec("PRAGMA synchronous=FULL;", &err))
        return refuse(sqlite3_errcode(db_), err);
    // The value column has no declared type, so SQLite keeps integers, floats and text as they
    // were bound. The readers rely on this when they compare the stored kind with the tag.
    if (!exec("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK(type IN "
              "('int','float','string')), value NOT NULL);",
              &err))
        return refuse(sqlite3_errcode(db_), err);
    return Refusal::none;
}

// Empty when the table is the one this store writes, or there is none yet; else what differs.
// A table made by someone else would start fine and then fail every write.
std::string SettingsStore::foreign_layout() const {
    struct Column {
        std::string name, type;
        bool not_null;
        int pk;
    };
    std::vector<Column> cols;
    Stmt info(db_, "PRAGMA table_info(settings)");
    while (info && sqlite3_step(info.s) == SQLITE_ROW) {
        auto text = [&](int i) {
            const unsigned char* t = sqlite3_column_text(info.s, i);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        // In table_info column 1 is the name, 2 the declared type, 3 the not-null flag and 5 the
        // place in the primary key, counted from 1, with 0 for a column outside it.
        cols.push_back({text(1), text(2), sqlite3_column_int(info.s, 3) != 0, sqlite3_column_int(info.s, 5)});
    }
    // SQL type names ignore case, so a key declared as "text" passes too.
    auto upper = [](std::string t) {
        for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return t;
    };
    if (cols.empty()) return {};  // no table yet: it is made next
    std::string names;
    for (const Column& c : cols) names += (names.empty() ? "" : ", ") + c.name;
    if (cols.size() != 3 || cols[0].name != "key" || cols[1].name != "type" || cols[2].name != "value")
        return "the settings table has the columns (" + names + "), not (key, type, value)";
    // A key made of (key, type) would give type place 2 and is refused: the upsert's ON
    // CONFLICT(key) needs key to be unique by itself.
    if (cols[0].pk != 1 || cols[1].pk != 0 || cols[2].pk != 0 || upper(cols[0].type) != "TEXT")
        return "the settings table's primary key is not the text column key";
    if (!cols[1].not_null || !cols[2].not_null) return "the settings table allows a missing type or value";
    // The columns can match in a table made without the CHECK, so the rows are tested as well.
    Stmt rows(db_, "SELECT count(*) FROM settings WHERE type IS NULL OR type NOT IN ('int','float','string') "
                   "OR value IS NULL");
    if (!rows || sqlite3_step(rows.s) != SQLITE_ROW)
        return std::string("cannot read the settings table: ") + sqlite3_errmsg(db_);
    if (const int bad = sqlite3_column_int(rows.s, 0); bad > 0)
        return std::to_string(bad) + " row(s) of the settings table have no valid type or value";
    return {};
}

namespace {

// "settings.sqlite.corrupt-20261223T224500Z", numbered when that name is taken.
std::string aside_name(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path + ".corrupt-" + stamp;
    std::string name = base;
    std::error_code ec;
    // A second file moved aside within the same second gets "-2", the next "-3".
    for (int n = 2; std::filesystem::exists(name, ec) || ec; ++n) name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

// Tries the path at most twice, the second time only after an unusable file was moved away. On
// false no connection is left open.
bool SettingsStore::open(const std::string& path, std::string* error) {
    std::string why;
    const Refusal first = try_open(path, &why);
    if (first == Refusal::none) {
        log_state();
        return true;
    }
    if (first == Refusal::fatal) {
        if (error) *error = "cannot use the settings store " + path + ": " + why;
        return false;
    }
    // A phone's player cannot delete the file, so a bad one must not stop every start: it is
    // kept for a bug report (with its journal files, which belong to it) and the game starts
    // with an empty store.
    const std::string aside = aside_name(path);
    // try_open has already closed the connection, so the file is not renamed under an open
    // database.
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        if (error)
            *error = "the settings store " + path + " is unusable (" + why + ") and cannot be moved aside: " +
                     std::strerror(errno);
        return false;
    }
    // The parts keep their suffix behind the new name, so SQLite can still match them to the moved
    // file. A part that does not exist is skipped.
    for (const char* part : {"-wal", "-shm", "-journal"}) {
        // A journal left beside the new file would be replayed into it.
        const std::string from = path + part, to = aside + part;
        std::error_code ec;
        if (std::filesystem::exists(from, ec) && std::rename(from.c_str(), to.c_str()) != 0) {
            if (error) *error = "cannot move " + from + " aside: " + std::strerror(errno);
            return false;
        }
    }
    log_warn("settings store: " + path + " is unusable (" + why + "); moved it to " + aside +
             " and started with an empty store");
    std::string again;
    // The path is free now, so this creates a new file. Any refusal ends the attempt, even one
    // that would count as unusable the first time.
    if (try_open(path, &again) != Refusal::none) {
        if (error) *error = "cannot create a new settings store " + path + ": " + again;
        return false;
    }
    log_state();
    return true;
}

// Writes the whole store as one line after a successful open: "state", then key, type and value
// for each row, such as state volume float 0.5. The map sorts the keys, so equal contents give
// equal lines.
void SettingsStore::log_state() const {
    if (!log_) return;
    std::vector<std::string> line{"state"};
    for (auto& [key, entry] : contents()) {
        line.push_back(key);
        line.push_back(entry.type);
        line.push_back(entry.value);
    }
    log_->line(line);
}

// Nine significant digits are enough to read back the same float: 0.1f becomes 0.100000001. Both
// the state line and the set lines use this, so equal values look equal in the log.
std::string SettingsStore::float_text(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::map<std::string, SettingsStore::Entry> SettingsStore::contents() const {
    std::map<std::string, Entry> out;
    if (!db_) return out;
    Stmt st(db_, "SELECT key, type, value FROM settings");
    while (st && sqlite3_step(st.s) == SQLITE_ROW) {
        auto text = [&](int i) {
            const unsigned char* t = sqlite3_column_text(st.s, i);
            // The byte count keeps text that contains a zero byte whole.
            return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st.s, i)) : std::string();
        };
        Entry e{text(1), {}};
        const int kind = sqlite3_column_type(st.s, 2);
        // SQLite's own text for the stored double would have more digits than float_text gives, so
        // the state line would differ from the set line for the same value.
        if (e.type == "float" && (kind == SQLITE_FLOAT || kind == SQLITE_INTEGER))
            e.value = float_text(static_cast<float>(sqlite3_column_double(st.s, 2)));
        else
            e.value = text(2);
        out.emplace(text(0), std::move(e));
    }
    return out;
}

// sqlite3_close refuses while a statement is unfinished, so every Stmt must be gone by now.
// Clearing db_ makes a second call do nothing, and the other methods test it to see whether the
// store is open.
void SettingsStore::close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool SettingsStore::has(std::string_view key) const { return type_of(key).has_value(); }

// Looks at the tag alone, not the value, so has() can be true for a row whose value a reader then
// rejects.
std::optional<SettingsStore::Type> SettingsStore::type_of(std::string_view key) const {
    if (!db_) return std::nullopt;
    Stmt st(db_, "SELECT type FROM settings WHERE key = ?1");
    if (!st) return std::nullopt;
    st.text(1, key);
    if (sqlite3_step(st.s) != SQLITE_ROW) return std::nullopt;
    const unsigned char* t = sqlite3_column_text(st.s, 0);
    if (!t) return std::nullopt;
    const std::string_view name = reinterpret_cast<const char*>(t);
    if (name == "int") return Type::int_;
    if (name == "float") return Type::float_;
    return Type::string_;
}

namespace {

// Six significant digits, for reading in a log only: 0.1f shows as 0.1. float_text is the one that
// keeps the exact value.
std::string shortest(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// What a row holds, for a log line: its type tag and its value, shortened.
std::string found(sqlite3_stmt* row) {
    // Expects the type in column 0 and the value in column 1, the order in which the readers
    // select them.
    const unsigned char* tag = sqlite3_column_text(row, 0);
    std::string out = std::string("type ") + (tag ? reinterpret_cast<const char*>(tag) : "NULL") + ", value ";
    switch (sqlite3_column_type(row, 1)) {
        case SQLITE_INTEGER: return out + std::to_string(sqlite3_column_int64(row, 1));
        case SQLITE_FLOAT: return out + shortest(sqlite3_column_double(row, 1));
        case SQLITE_NULL: return out + "NULL";
        case SQLITE_BLOB: return out + "of " + std::to_string(sqlite3_column_bytes(row, 1)) + " bytes";
        default: {
            std::string text(reinterpret_cast<const char*>(sqlite3_column_text(row, 1)), sqlite3_column_bytes(row, 1));
            if (text.size() > 40) text = text.substr(0, 40) + "...";
            return out + "'" + text + "'";
        }
    }
}

void report_bad(std::string_view key, sqlite3_stmt* row, const std::string& used) {
    log_warn("settings store: bad value for \"" + std::string(key) + "\" (" + found(row) + "); using " + used);
}

bool tagged(sqlite3_stmt* row, const char* type) {
    const unsigned char* tag = sqlite3_column_text(row, 0);
    return tag && std::strcmp(reinterpret_cast<const char*>(tag), type) == 0;
}

}  // namespace

// Each reader takes a value only when the row has its type and the value fits it; anything else
// is a bad value: logged, and the default is used.
int SettingsStore::get_int(std::string_view key, int def) const {
    if (!db_) return def;
    Stmt st(db_, "SELECT type, value FROM settings WHERE key = ?1");
    if (!st) return def;
    st.text(1, key);
    // A missing key is normal and gives the default without a log line; only a row that is there
    // but unfit is reported.
    if (sqlite3_step(st.s) != SQLITE_ROW) return def;
    if (tagged(st.s, "int") && sqlite3_column_type(st.s, 1) == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(st.s, 1);
        // SQLite integers have 64 bits, so the range is tested before narrowing: 3000000000 is
        // reported and the default returned.
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
    }
    report_bad(key, st.s, std::to_string(def));
    return def;
}

float SettingsStore::get_float(std::string_view key, float def) const {
    if (!db_) return def;
    Stmt st(db_, "SELECT type, value FROM settings WHERE key = ?1");
    if (!st) return def;
    st.text(1, key);
    if (sqlite3_step(st.s) != SQLITE_ROW) return def;
    const int kind = sqlite3_column_type(st.s, 1);
    // A whole number stored as an integer is accepted too, as long as the row is tagged float.
    if (tagged(st.s, "float") && (kind == SQLITE_FLOAT || kind == SQLITE_INTEGER)) {
        const double v = sqlite3_column_double(st.s, 1);
        // A double such as 1e39 is beyond a float's range, so it is refused before the cast.
        if (std::isfinite(v) && std::abs(v) <= std::numeric_limits<float>::max()) return static_cast<float>(v);
    }
    report_bad(key, st.s, shortest(def));
    return def;
}

std::string SettingsStore::get_string(std::string_view key, std::string_view def) const {
    if (!db_) return std::string(def);
    Stmt st(db_, "SELECT type, value FROM settings WHERE key = ?1");
    if (!st) return std::string(def);
    st.text(1, key);
    if (sqlite3_step(st.s) != SQLITE_ROW) return std::string(def);
    if (tagged(st.s, "string") && sqlite3_column_type(st.s, 1) == SQLITE_TEXT) {
        // The text belongs to the statement, so it is copied into the result before st is
        // finalised.
        const unsigned char* v = sqlite3_column_text(st.s, 1);
        return std::string(reinterpret_cast<const char*>(v), sqlite3_column_bytes(st.s, 1));
    }
    report_bad(key, st.s, std::string("'").append(def).append("'"));
    return std::string(def);
}

// One statement both adds and overwrites. The tag is replaced along with the value, so a key may
// change its type.
#define EW_UPSERT "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) " \
                  "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"

void SettingsStore::set_int(std::string_view key, int value) {
    if (!db_) return report("write");
    // A failed prepare is left to finish: binding to a null statement only returns an error, and
    // finish then reports the write.
    Stmt st(db_, EW_UPSERT);
    st.text(1, key);
    st.text(2, type_name(Type::int_));
    sqlite3_bind_int64(st.s, 3, value);
    finish(st.s, "write", {"set", std::string(key), "int", std::to_string(value)});
}

void SettingsStore::set_float(std::string_view key, float value) {
    if (!db_) return report("write");
    Stmt st(db_, EW_UPSERT);
    st.text(1, key);
    st.text(2, type_name(Type::float_));
    // Widening a float to a double is exact, so get_float gets the same finite value back.
    sqlite3_bind_double(st.s, 3, value);
    finish(st.s, "write", {"set", std::string(key), "float", float_text(value)});
}

void SettingsStore::set_string(std::string_view key, std::string_view value) {
    if (!db_) return report("write");
    Stmt st(db_, EW_UPSERT);
    st.text(1, key);
    st.text(2, type_name(Type::string_));
    st.text(3, value);
    finish(st.s, "write", {"set", std::string(key), "string", std::string(value)});
}

// Deleting a key that is not there still succeeds, and is logged and counted as a saved change.
void SettingsStore::remove(std::string_view key) {
    if (!db_) return report("delete");
    Stmt st(db_, "DELETE FROM settings WHERE key = ?1");
    st.text(1, key);
    finish(st.s, "delete", {"del", std::string(key)});
}

void SettingsStore::remove_all() {
    if (!db_) return report("delete");
    Stmt st(db_, "DELETE FROM settings");
    finish(st.s, "delete", {"clear"});
}

// Nested ones join the outermost, whose end commits them all.
SettingsStore::Together::Together(SettingsStore& store) : store_(store) {
    // IMMEDIATE takes the write lock now, so waiting for another writer happens here and not at
    // the first change. If it fails, begun_ stays false and the changes inside commit one by one.
    begun_ = store_.db_ && !store_.together_ && store_.exec("BEGIN IMMEDIATE;", nullptr);
    if (begun_) store_.together_ = true;
}

SettingsStore::Together::~Together() {
    // Only the object that began the transaction ends it; a nested one leaves the collected
    // changes to the outer one.
    if (!begun_) return;
    std::vector<std::string> ops = std::move(store_.together_ops_);
    store_.together_ops_.clear();
    store_.together_ = false;
    // The log learns of the commit before it is made: see commit_log.hpp.
    CommitLog* log = ops.empty() ? nullptr : store_.log_;
    // With nothing collected the log hears nothing, though the empty transaction is still
    // committed. Otherwise all changes form one line, such as begin store set volume float 0.5 del
    // name.
    if (log) {
        ops.insert(ops.begin(), {"begin", "store"});
        log->line(ops);
    }
    if (store_.exec("COMMIT;", nullptr)) {
        if (log) log->done();
        note_saved_change();
        return;
    }
    // Reported before the rollback, which would replace the error text. The rollback ends the
    // transaction, so that a later BEGIN can work.
    store_.report("commit");
    store_.exec("ROLLBACK;", nullptr);
    if (log) log->failed();
}

// Runs a bound statement for every setter and removal; op holds the words for the log. Outside a
// Together, SQLite commits the statement as part of its step, so the log line has to be written
// before that step.
void SettingsStore::finish(sqlite3_stmt* st, const char* what, std::vector<std::string> op) {
    if (!st) return report(what);
    if (together_) {
        // A failed change is reported but not collected, so the log names only changes that went
        // through.
        if (sqlite3_step(st) != SQLITE_DONE) return report(what);
        together_ops_.insert(together_ops_.end(), op.begin(), op.end());
        return;
    }
    if (log_) {
        op.insert(op.begin(), {"begin", "store"});
        log_->line(op);
    }
    if (sqlite3_step(st) != SQLITE_DONE) {
        report(what);
        if (log_) log_->failed();
        return;
    }
    // Reached only after the step succeeded, so a failed write is not announced as saved.
    if (log_) log_->done();
    note_saved_change();
}

}  // namespace ew
