// Stored files that must never stop the game: a damaged or foreign settings store at start-up,
// values that do not fit their key, and folders or files the game may not touch.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "persistence/number_text.hpp"
#include "persistence/settings_keys.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/store/settings_store.hpp"
#include "support/support.hpp"

namespace fs = std::filesystem;
using testing_support::read_text;
using testing_support::run_game;
using testing_support::TempDir;

namespace {

// Feeds damaged, foreign, mistyped and forbidden files to the game and checks that it copes and
// says so. The start-up tests build a folder, run the game on it as a separate process for a frame
// or two, then judge it by exit code, printed output and what is left on disk. The BadValues tests
// stay in this process: rows are written through a second SQLite connection, read back through the
// store, and the log is compared line by line. This table text builds stores by hand, without
// going through the store's own code.
constexpr const char* kTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK(type IN ('int','float','string')), "
    "value NOT NULL);";

// Runs SQL on a database file as another tool would.
void sql(const std::string& path, const std::string& statements) {
    sqlite3* db = nullptr;
    // Opening creates the file when it does not exist, which is how the cases below get a new
    // database from nothing but SQL.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &msg);
    // The message is copied and the handle closed before the result is checked, because a failed
    // ASSERT returns at once and would skip the clean-up. It leaves only this helper; the calling
    // test goes on.
    const std::string why = msg ? msg : "";
    sqlite3_free(msg);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why;
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the caller's next step. Binary mode keeps line-end bytes as they are.
void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A fixed seed gives the same bytes on each run, so a failing case can be repeated. The cast keeps
// the low eight bits of each number.
std::string random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(gen());
    return out;
}

// The moved-aside stores in a folder (their journal files not counted).
std::vector<std::string> corrupt_copies(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        const bool journal = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        // rfind with position 0 can match only at the start of the name, so this is a prefix test.
        if (name.rfind("settings.sqlite.corrupt-", 0) == 0 && !journal) out.push_back(e.path().string());
    }
    return out;
}

// Each case gets its own folder and must pass the same steps: the game exits normally, the old
// store and its journal are found unchanged under a new name, the output explains the move, and a
// working store stands in the old place.
TEST(StoreAtStartUp, AnUnusableStoreIsMovedAsideAndTheGameStartsEmpty) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        // A part of the reason the game must print, so a store moved aside for the wrong reason
        // fails too.
        const char* why;
    };
    const std::vector<Case> cases = {
        {"random bytes", [](const std::string& p) { write_file(p, random_bytes(8192, 1)); }, "not a database"},
        {"a valid header, then garbage",
         [](const std::string& p) { write_file(p, std::string("SQLite format 3\0", 16) + random_bytes(8176, 2)); },
         "not a database"},
        {"a damaged page",
         [](const std::string& p) {
             sql(p, std::string(kTable) + "INSERT INTO settings VALUES('gold','int',5);");
             std::string bytes = read_text(p);
             // With pages of 4096 bytes this is the start of the second page. The header and the
             // table's definition on the first page stay readable, so the damage lies beyond what
             // a look at the header would find. 200 bytes replace 200, so the length of the file
             // is unchanged.
             bytes.replace(4096, 200, random_bytes(200, 3));  // the table's page
             write_file(p, bytes);
         },
         "damaged"},
        {"other columns", [](const std::string& p) { sql(p, "CREATE TABLE settings(k, v); INSERT INTO settings VALUES('gold', 5);"); },
         "columns (k, v)"},
        {"no primary key",
         [](const std::string& p) { sql(p, "CREATE TABLE settings(key TEXT, type TEXT NOT NULL, value NOT NULL);"); },
         "primary key"},
        {"a NULL type",
         [](const std::string& p) {
             // This table leaves out the NOT NULL and CHECK rules, or SQLite would refuse the NULL
             // row. The good second row does not save the store: it is still moved as a whole.
             sql(p, "CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT, value);"
                    "INSERT INTO settings VALUES('gold', NULL, 5); INSERT INTO settings VALUES('diff', 'int', 2);");
         },
         "missing type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string store = dir.file("settings.sqlite");
        c.make(store);
        // A journal belongs to its store: left behind, it would be replayed into the new one.
        const std::string journal = random_bytes(4096, 4);
        // Written only after the store is finished, as SQLite would otherwise come across the
        // journal while the case is still building the database.
        write_file(store + "-wal", journal);
        const std::string before = read_text(store);
        const auto r = run_game({"--headless", "--data-dir", dir.path(), "--frames", "2"});
        EXPECT_EQ(r.exit_code, 0) << r.output;
        const auto copies = corrupt_copies(dir.path());
        // This must stop the test on failure, since copies[0] is used below.
        ASSERT_EQ(copies.size(), 1u) << r.output;
        // Comparing inside EXPECT_TRUE keeps kilobytes of binary data out of the failure message.
        EXPECT_TRUE(read_text(copies[0]) == before) << "kept as it was, for a bug report";
        EXPECT_TRUE(read_text(copies[0] + "-wal") == journal) << "the journal goes with it";
        // One line names the fault and both files.
        EXPECT_NE(r.output.find(store + " is unusable"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.why), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("moved it to " + copies[0]), std::string::npos) << r.output;
        // The new store takes and keeps writes.
        ew::SettingsStore fresh;
        std::string err;
        ASSERT_TRUE(fresh.open(store, &err)) << err;
        fresh.set_int("gold", 7);
        // Closing and opening again makes the next read come from the file and not from anything
        // the first connection held.
        fresh.close();
        ASSERT_TRUE(fresh.open(store, &err)) << err;
        EXPECT_EQ(fresh.get_int("gold"), 7);
        EXPECT_EQ(corrupt_copies(dir.path()).size(), 1u) << "the new store is not moved again";
    }
}

// The counterpart of the cases above: a sound store must pass the same checks without being moved,
// and its row must still be there after the run.
TEST(StoreAtStartUp, AGoodStoreIsLeftAlone) {
    TempDir dir;
    sql(dir.file("settings.sqlite"), std::string(kTable) + "INSERT INTO settings VALUES('gold','int',5);");
    const auto r = run_game({"--headless", "--data-dir", dir.path(), "--frames", "2"});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(corrupt_copies(dir.path()).empty());
    ew::SettingsStore store;
    std::string err;
    ASSERT_TRUE(store.open(dir.file("settings.sqlite"), &err)) << err;
    EXPECT_EQ(store.get_int("gold"), 5);
}

// Rights are only real for a user who is not root: as root the game runs as "nobody".
testing_support::RunResult run_game_unprivileged(std::vector<std::string> args) {
    if (geteuid() != 0) return run_game(args);
    // setpriv takes its own options first, then the program, then that program's arguments, so
    // these go in front of the list. The extra groups are dropped too, since they could still
    // grant access.
    args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", EDGEWISE_EXE});
    return testing_support::run_program("setpriv", args);
}

// Here the game must give up with exit code 1 and name the path. Missing rights are no damage, so
// a store that may be perfectly good must not be replaced by an empty one.
TEST(StoreAtStartUp, WhatTheGameMayNotTouchEndsTheStartWithAMessage) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    // A data folder under a parent that cannot be searched.
    fs::create_directories(dir.file("locked/data"));
    ::chmod(dir.file("locked").c_str(), 0);
    // The data folder itself has ordinary rights; it is the parent without search permission that
    // puts it out of reach.
    auto r = run_game_unprivileged({"--headless", "--data-dir", dir.file("locked/data"), "--frames", "1"});
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find("data folder " + dir.file("locked/data")), std::string::npos) << r.output;
    ::chmod(dir.file("locked").c_str(), 0755);

    // A store file that cannot be written: never moved aside, never half used.
    fs::create_directories(dir.file("ro"));
    ::chmod(dir.file("ro").c_str(), 0777);
    const std::string store = dir.file("ro/settings.sqlite");
    // The row has to go in before the file is made read-only.
    sql(store, std::string(kTable) + "INSERT INTO settings VALUES('gold','int',5);");
    ::chmod(store.c_str(), 0444);
    const std::string before = read_text(store);
    r = run_game_unprivileged({"--headless", "--data-dir", dir.file("ro"), "--frames", "1"});
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find(store + ": the file is read-only"), std::string::npos) << r.output;
    // The folder is writable, and renaming needs rights on the folder only, so the game could have
    // moved the file. Finding no copy shows that it chose not to.
    EXPECT_TRUE(corrupt_copies(dir.file("ro")).empty());
    EXPECT_TRUE(read_text(store) == before);
}

// Unlike the settings store, the counters file is not needed for a start: the game reports it and
// runs on with exit code 0.
TEST(StoreAtStartUp, AnUnreadableCountersFileIsNamedAndTheGameStarts) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    // The content is well formed, so the rights alone make the file unusable.
    dir.write("Data.xml", "<GameSettings><r_t value=\"5\"/></GameSettings>");
    ::chmod(dir.file("Data.xml").c_str(), 0);
    const auto r = run_game_unprivileged({"--headless", "--data-dir", dir.path(), "--frames", "2"});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("Data.xml cannot be read, counters keep their defaults"), std::string::npos) << r.output;
}

// The log since the last clear holds exactly these lines, each containing its part.
void expect_log(const std::vector<std::string>& parts) {
    const auto lines = ew::logging::tail();
    // The count is checked first, so an unexpected extra line fails the test and the loop never
    // indexes past the end.
    ASSERT_EQ(lines.size(), parts.size()) << (lines.empty() ? "" : lines.front());
    for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_NE(lines[i].find(parts[i]), std::string::npos) << lines[i];
}

// Keeps one store open while put() changes its file from outside, the way another tool would. The
// tail of the log is cleared at the start so that lines from earlier tests in the same process are
// not counted.
struct BadValues : ::testing::Test {
    TempDir dir;
    ew::SettingsStore store;
    void SetUp() override {
        ew::logging::set_echo(false);
        ew::logging::clear_tail();
        std::string err;
        ASSERT_TRUE(store.open(dir.file("settings.sqlite"), &err)) << err;
    }
    // value_sql goes into the statement as it is, so the caller picks the SQL type: 'abc' is text,
    // 3.5 a real, x'00ff' a blob. Replacing lets one key go through several cases.
    void put(const std::string& key, const std::string& type, const std::string& value_sql) {
        sql(dir.file("settings.sqlite"),
            "INSERT OR REPLACE INTO settings VALUES('" + key + "', '" + type + "', " + value_sql + ");");
    }
};

TEST_F(BadValues, ALogLineNamesTheKeyWhatItHoldsAndTheDefaultUsed) {
    // Which getter the case calls, independent of the type tag in the row: "lang" is tagged as a
    // string and read as an int.
    enum Read { as_int, as_float, as_string };
    struct Case {
        const char* key;
        const char* type;
        const char* value_sql;
        Read read;
        std::string expected;  // what the reader gives, as text
        std::string log;       // part of the log line; empty when the value is good
    };
    // The int cases sit on the 32-bit limits: 2147483647 and -2147483648 are accepted, while
    // -2147483649, one below, gives the default. 9e999 is too large for a double and is stored as
    // infinity; 1e300 fits a double but not a float, whose largest value is about 3.4e38.
    const std::vector<Case> cases = {
        {"lang", "string", "'abc'", as_int, "0", "bad value for \"lang\" (type string, value 'abc'); using 0"},
        {"gold", "int", "'abc'", as_int, "0", "bad value for \"gold\" (type int, value 'abc'); using 0"},
        {"gold", "int", "1099511627776", as_int, "0", "value 1099511627776); using 0"},
        {"gold", "int", "-2147483649", as_int, "0", "value -2147483649); using 0"},
        {"gold", "int", "2147483647", as_int, "2147483647", ""},
        {"gold", "int", "-2147483648", as_int, "-2147483648", ""},
        {"gold", "int", "3.5", as_int, "0", "value 3.5); using 0"},
        {"cur_health", "float", "'x'", as_float, "100", "bad value for \"cur_health\" (type float, value 'x'); using 100"},
        {"cur_health", "float", "9e999", as_float, "100", "value inf); using 100"},
        {"cur_health", "float", "1e300", as_float, "100", "using 100"},
        {"cur_health", "float", "40", as_float, "40", ""},
        {"e_sword", "int", "3", as_string, "", "bad value for \"e_sword\" (type int, value 3); using ''"},
        {"e_sword", "string", "x'00ff'", as_string, "", "value of 2 bytes); using ''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value_sql + " (" + c.type + ")");
        put(c.key, c.type, c.value_sql);
        // Cleared after the row is written, so only what the read itself logs is compared.
        ew::logging::clear_tail();
        std::string got;
        if (c.read == as_int) got = std::to_string(store.get_int(c.key, 0));
        // A default of 100 cannot be mistaken for a value that was merely read as zero.
        if (c.read == as_float) got = number_text::general(store.get_float(c.key, 100.0f));
        if (c.read == as_string) got = store.get_string(c.key, "");
        EXPECT_EQ(got, c.expected);
        // A good value must log nothing at all, so an empty text becomes an empty list and not a
        // list with one empty part.
        expect_log(c.log.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.log});
    }
}

// A volume out of range is moved to the nearer end and not replaced by the default. The ends
// themselves are legal: 0 and 1 come back unchanged and log nothing.
TEST_F(BadValues, VolumesOutsideZeroToOneAreClampedAndLogged) {
    namespace keys = settings_keys;
    struct Case {
        const char* value_sql;
        float expected;
        const char* log;  // empty when the value is good
    };
    for (const Case& c : std::vector<Case>{{"5.0", 1.0f, "(5, outside 0..1); using 1"},
                                           {"-1.0", 0.0f, "(-1, outside 0..1); using 0"},
                                           {"0.25", 0.25f, ""},
                                           {"0", 0.0f, ""},
                                           {"1", 1.0f, ""}}) {
        SCOPED_TRACE(c.value_sql);
        put("snd_vol", "float", c.value_sql);
        put("mus_vol", "float", c.value_sql);
        ew::logging::clear_tail();
        EXPECT_EQ(keys::get(store, keys::snd_vol), c.expected);
        // The default of 1 tells the two apart: for a stored -1 the result must be 0, the nearer
        // end.
        EXPECT_EQ(keys::get(store, keys::mus_vol, 1.0f), c.expected);
        if (*c.log == '\0') {
            expect_log({});
        } else {
            // The lines are expected in the order of the two reads above.
            expect_log({"bad value for \"snd_vol\" " + std::string(c.log), "bad value for \"mus_vol\" " + std::string(c.log)});
        }
    }
}

// Takes the bad values the whole way: from the store, through a component in a loaded scene, into
// the static fields that the rest of the game reads.
TEST(BadValuesInPlay, TheCrossSceneStateStartsWithVolumesItCanUse) {
    testing_support::TestApp app;
    // The values go in before the scene is loaded, as the component picks them up while the scene
    // starts. The setter takes 5.0 as it is; the range is applied on reading.
    app->store().set_float("snd_vol", 5.0f);
    app->store().set_float("mus_vol", -1.0f);
    app->store().set_string("gold", "lots");
    app->register_scene(0, {"start", [](ew::Scene& s) { s.create("Logic").add<transfer_items>(); }, {}, {}});
    app->load_scene_now(0);
    EXPECT_EQ(transfer_items::sound_vol_trans, 1.0f);
    EXPECT_EQ(transfer_items::music_vol_trans, 0.0f);
    EXPECT_EQ(transfer_items::gold_trans, 0);
    EXPECT_TRUE(ew::logging::tail_contains("bad value for \"gold\" (type string, value 'lots'); using 0"));
    EXPECT_TRUE(ew::logging::tail_contains("bad value for \"mus_vol\" (-1, outside 0..1); using 0"));
}

}  // namespace
