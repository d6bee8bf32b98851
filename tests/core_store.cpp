// The settings store: typed values, defaults, removal, and what survives a killed process.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/commit_log.hpp"
#include "platform/store/settings_store.hpp"
#include "support/support.hpp"

using ew::SettingsStore;

namespace {

struct Store : ::testing::Test {
    testing_support::TempDir dir;
    SettingsStore store;
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(store.open(dir.file("settings.sqlite"), &err)) << err;
    }
};

TEST_F(Store, RoundTripsEachTypeAndKeepsZeros) {
    store.set_int("gold", 0);
    store.set_float("snd_vol", 0.0f);
    store.set_string("e_sword", "");
    store.set_int("big", -2147483647 - 1);
    store.set_float("vol", 0.37f);
    store.set_string("name", "Ölçü ‘quoted’ 'x'); DROP TABLE settings;--");
    EXPECT_TRUE(store.has("gold"));
    EXPECT_EQ(store.get_int("gold", 99), 0);
    EXPECT_EQ(store.get_float("snd_vol", 0.5f), 0.0f);
    EXPECT_EQ(store.get_string("e_sword", "x"), "");
    EXPECT_EQ(store.get_int("big"), -2147483647 - 1);
    EXPECT_EQ(store.get_float("vol"), 0.37f);
    EXPECT_EQ(store.get_string("name"), "Ölçü ‘quoted’ 'x'); DROP TABLE settings;--");
}

TEST_F(Store, MissingOrMistypedKeysGiveTheDefault) {
    store.set_string("gold", "100");
    EXPECT_TRUE(store.has("gold"));
    EXPECT_EQ(store.get_int("gold", 7), 7);
    EXPECT_EQ(store.get_float("gold", 0.5f), 0.5f);
    EXPECT_EQ(store.get_string("absent", "def"), "def");
    store.set_int("gold", 5);  // a new type replaces the old one
    EXPECT_EQ(store.get_int("gold", 7), 5);
    EXPECT_EQ(store.get_string("gold", "none"), "none");
}

TEST_F(Store, RemoveOneAndAll) {
    store.set_int("a", 1);
    store.set_int("b", 2);
    store.remove("a");
    EXPECT_FALSE(store.has("a"));
    EXPECT_TRUE(store.has("b"));
    store.remove_all();
    EXPECT_FALSE(store.has("b"));
}

TEST_F(Store, FileUsesTheDocumentedTable) {
    store.set_float("mus_vol", 0.25f);
    store.close();
    // Another tool reading the file sees the agreed table and type tags.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(dir.file("settings.sqlite").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT type, value FROM settings WHERE key = 'mus_vol'", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "float");
    EXPECT_DOUBLE_EQ(sqlite3_column_double(st, 1), 0.25);
    sqlite3_finalize(st);
    // The type check of the table refuses anything but the three kinds.
    EXPECT_NE(sqlite3_exec(db, "INSERT INTO settings VALUES('x', 'blob', 1)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(Store, AWriteSurvivesAProcessKilledRightAfterIt) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no second process in the browser's engine";
#endif
    store.close();
    const std::string path = dir.file("settings.sqlite");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SettingsStore s;
        std::string err;
        if (!s.open(path, &err)) _exit(3);
        s.set_int("gold", 1250);
        raise(SIGKILL);  // no close, no destructors
        _exit(4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    SettingsStore after;
    std::string err;
    ASSERT_TRUE(after.open(path, &err)) << err;
    EXPECT_EQ(after.get_int("gold"), 1250);
}

// The keys of one kill are written together: a process killed between two of them kept the first
// and lost the second, and a resumed survival run mixed two moments.
TEST_F(Store, WritesMadeTogetherSurviveAKillAllOrNone) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no second process in the browser's engine";
#endif
    store.close();
    const std::string path = dir.file("settings.sqlite");
    for (const bool kill_inside : {true, false}) {
        SCOPED_TRACE(kill_inside ? "killed before the end" : "killed after the end");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SettingsStore s;
            std::string err;
            if (!s.open(path, &err)) _exit(3);
            {
                SettingsStore::Together together(s);
                s.set_int("cur_score", 8);
                s.set_int("body_cnt", 2);
                if (kill_inside) raise(SIGKILL);
            }
            raise(SIGKILL);
            _exit(4);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        SettingsStore after;
        std::string err;
        ASSERT_TRUE(after.open(path, &err)) << err;
        EXPECT_EQ(after.has("cur_score"), !kill_inside);
        EXPECT_EQ(after.has("body_cnt"), !kill_inside);
        after.remove_all();
    }
}

// Crash tests replay the record of commits: each one appears as begun before it is made and
// done after, a transaction as one change however its writes nest, and a reopened store as its
// whole contents. Texts with tabs and line breaks come back as they were.
TEST_F(Store, EveryCommitIsRecordedAsBegunThenDone) {
    store.close();
    const std::string path = dir.file("settings.sqlite"), log_path = dir.file("commits.log");
    const std::string odd = "a\tb\nc\\d";
    {
        ew::CommitLog log(log_path);
        ASSERT_TRUE(log.usable());
        SettingsStore s;
        s.set_commit_log(&log);
        std::string err;
        ASSERT_TRUE(s.open(path, &err)) << err;
        s.set_int("gold", 7);
        {
            SettingsStore::Together outer(s);
            s.set_string("sword_07", odd);
            s.remove("gold");
            {
                SettingsStore::Together inner(s);
                s.set_float("cur_health", 57.0357132f);
            }
        }
        { SettingsStore::Together nothing(s); }
        s.remove_all();
        s.set_int("gold", -3);
        s.close();
        ASSERT_TRUE(s.open(path, &err)) << err;
    }
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(testing_support::read_text(log_path));
    for (std::string line; std::getline(in, line);) lines.push_back(ew::CommitLog::fields(line));
    const std::vector<std::vector<std::string>> expected{
        {"state"},
        {"begin", "store", "set", "gold", "int", "7"},
        {"done"},
        {"begin", "store", "set", "sword_07", "string", odd, "del", "gold", "set", "cur_health", "float", "57.0357132"},
        {"done"},
        {"begin", "store", "clear"},
        {"done"},
        {"begin", "store", "set", "gold", "int", "-3"},
        {"done"},
        {"state", "gold", "int", "-3"},
    };
    EXPECT_EQ(lines, expected);
}

}  // namespace
