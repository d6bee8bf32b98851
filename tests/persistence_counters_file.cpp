// The counters file "Data.xml": reading it once per run, the conversions and their failures, the
// default limit, what the game writes, and a write that cannot complete.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "persistence/Time_saver.hpp"
#include "platform/core/files.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/statics.hpp"
#include "platform/core/xml.hpp"
#include "support/support.hpp"

using namespace ew;

namespace {

// Each test puts a chosen Data.xml in the test application's data folder, starts a run through the
// fixture and compares Time_saver's static counters, the log tail and the file itself. This struct
// is a snapshot of those statics, so one comparison covers all four. The statics outlive a scene
// load, so only new_run(), which resets them first, makes the file be read again. The Set_ and
// Add_ calls save as they go, so what the next run reports is what had reached the disk.
struct Counters {
    int a_t, r_t;
    bool rated;
    int rate_limit;
    bool operator==(const Counters&) const = default;
};
// GoogleTest prints a mismatch through this operator; without it a failed comparison would not
// show the counters by name.
std::ostream& operator<<(std::ostream& o, const Counters& c) {
    return o << "{a_t " << c.a_t << ", r_t " << c.r_t << ", rated " << c.rated << ", limit " << c.rate_limit << "}";
}
// Binary mode keeps line ends as given on every platform, and the temporary stream closes at the
// end of the statement, so the file is complete before the caller goes on.
void write_file(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

Counters now() { return {Time_saver::a_t, Time_saver::r_t, Time_saver::rated, Time_saver::rate_limit}; }

// The last three values are passed as text so that a case can hold something unconvertible, such
// as "abc" or "1,000".
std::string file_of(int a_t, const char* r_t, const char* rated, const char* limit) {
    return "<?xml version=\"1.0\"?>\n<GameSettings>\n  <a_t value=\"" + std::to_string(a_t) + "\" />\n  <r_t value=\"" +
           r_t + "\" />\n  <rated value=\"" + rated + "\" />\n  <rate_limit value=\"" + limit + "\" />\n</GameSettings>\n";
}

struct CountersFile : ::testing::Test {
    testing_support::TestApp app;
    void SetUp() override {
        // Registering does not load the scene, so a test can still put its file in place before
        // new_run().
        app->register_scene(1, {"battle", [](Scene& s) { s.create("Logic").add<Time_saver>(); }, {}});
    }
    std::string path() { return app->data().path_of("Data.xml"); }
    bool exists() { return std::filesystem::exists(path()); }
    void write(const std::string& text) { write_file(path(), text); }
    std::string read() { return testing_support::read_text(path()); }
    // A new run of the application on the same data folder.
    void new_run() {
        // The reset has to come before the load: within one run a further Time_saver keeps the
        // values already read.
        ew::statics::reset_all();
        // Without this, a "Load Error" from an earlier table case would be found again in the next
        // one.
        ew::logging::clear_tail();
        app->load_scene_now(1);
    }
};

TEST_F(CountersFile, MissingFileGivesDefaultsAndWritesNothing) {
    new_run();
    EXPECT_EQ(now(), (Counters{0, 0, false, 11}));
    // The flag says that loading has been done, not that a file was found.
    EXPECT_TRUE(Time_saver::loaded);
    EXPECT_FALSE(exists());
    EXPECT_FALSE(logging::tail_contains("Load Error"));
}

TEST_F(CountersFile, ReadsEachValueAndReportsWhatCannotBeConverted) {
    struct Case {
        const char* name;
        std::string file;
        Counters expected;
        bool load_error;
    };
    // A value that fails to convert spoils only its own counter: with r_t "abc" the others still
    // become 4, true and 20. Elements apply in document order, so 5 followed by an r_t without the
    // attribute ends at 0, while 5 followed by "five" stays 5 and logs. A limit below 1 becomes 11
    // without an error, and text that does not parse gives plain defaults, also without one.
    const std::vector<Case> cases = {
        {"as written", file_of(2, "5", "False", "30"), {2, 5, false, 30}, false},
        {"lower-case bool", file_of(0, "3", "true", "11"), {0, 3, true, 11}, false},
        {"bool with spaces", file_of(0, "3", " FALSE ", "11"), {0, 3, false, 11}, false},
        {"space and sign", file_of(1, " +12 ", "False", "-0"), {1, 12, false, 11}, false},
        {"letters in r_t", file_of(4, "abc", "True", "20"), {4, 0, true, 20}, true},
        {"r_t out of range", file_of(4, "2147483648", "False", "20"), {4, 0, false, 20}, true},
        {"grouped digits", file_of(4, "1,000", "False", "20"), {4, 0, false, 20}, true},
        {"not a bool word", file_of(4, "9", "yes", "20"), {4, 9, false, 20}, true},
        {"limit of 0", file_of(0, "3", "False", "0"), {0, 3, false, 11}, false},
        {"negative limit", file_of(0, "3", "False", "-4"), {0, 3, false, 11}, false},
        {"any depth, root not examined, last wins",
         "<Other><x><y><r_t value='3'/></y></x><rate_limit value='15'/><r_t value='7'/><junk value='9'/></Other>",
         {0, 7, false, 15}, false},
        {"root named as a counter", "<r_t value='6'><a_t value='1'/></r_t>", {1, 6, false, 11}, false},
        {"absent attribute resets", "<G><r_t value='5'/><r_t/><rated value='True'/><rated other='x'/></G>",
         {0, 0, false, 11}, false},
        {"error keeps the earlier value", "<G><r_t value='5'/><r_t value='five'/><a_t value='2'/></G>",
         {2, 5, false, 11}, true},
        {"malformed", "<GameSettings><r_t value=\"5\"></GameSettings", {0, 0, false, 11}, false},
        {"not XML at all", "r_t=5", {0, 0, false, 11}, false},
        {"empty file", "", {0, 0, false, 11}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.file);
        new_run();
        EXPECT_EQ(now(), c.expected);
        EXPECT_EQ(logging::tail_contains("Load Error"), c.load_error);
        // Reading never rewrites the file, also when the limit was replaced in memory.
        EXPECT_EQ(read(), c.file);
    }
}

TEST_F(CountersFile, ReadOncePerRun) {
    write(file_of(0, "4", "False", "11"));
    new_run();
    // A second read within the run would show up as r_t 9 and limit 50.
    write(file_of(0, "9", "True", "50"));
    app->load_scene_now(1);  // another instance in the same run
    EXPECT_EQ(now(), (Counters{0, 4, false, 11}));
}

TEST_F(CountersFile, WhatTheGameWritesReadsBack) {
    new_run();
    Time_saver::Set_a_t(3);
    Time_saver::Add_a_t();
    // Negative counts are kept as they are: -4 plus one is stored as -3.
    Time_saver::Set_r_t(-4);
    Time_saver::Add_r_t();
    Time_saver::Set_rated(true);
    Time_saver::Set_rate_lim(25);
    const Counters written = now();
    EXPECT_EQ(written, (Counters{4, -3, true, 25}));

    // The layout: root "GameSettings" and its four children in order.
    const auto doc = xml::parse(read());
    // The lines below dereference the document, so the test must stop here if parsing failed.
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->name, "GameSettings");
    std::vector<std::string> names, values;
    for (const auto& ch : doc->children) {
        names.push_back(ch.name);
        values.push_back(ch.attribute("value").value_or("?"));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a_t", "r_t", "rated", "rate_limit"}));
    EXPECT_EQ(values, (std::vector<std::string>{"4", "-3", "True", "25"}));

    new_run();
    EXPECT_EQ(now(), written);
}

TEST_F(CountersFile, TheDefaultLimitReachesTheFileWithTheNextSave) {
    write(file_of(0, "3", "False", "0"));
    new_run();
    EXPECT_EQ(read(), file_of(0, "3", "False", "0"));
    // This saves r_t as 4; after the reset the 4 can only come from the file.
    Time_saver::Add_r_t();
    new_run();
    EXPECT_EQ(now(), (Counters{0, 4, false, 11}));
}

TEST_F(CountersFile, AMalformedFileIsReplacedAtTheNextSave) {
    // The text breaks off inside a tag, so the run starts from defaults and the single Add_r_t()
    // gives 1.
    write("<GameSettings><r_t");
    new_run();
    Time_saver::Add_r_t();
    new_run();
    EXPECT_EQ(now(), (Counters{0, 1, false, 11}));
}

TEST_F(CountersFile, AFailedWriteKeepsTheOldFileAndTheNewValuesInMemory) {
    write(file_of(0, "2", "False", "11"));
    new_run();
    const std::string before = read();
    // The temporary file cannot be created: a folder stands in its place.
    std::filesystem::create_directory(path() + ".tmp");
    // With a file inside, the folder cannot be cleared away by a plain delete, so the obstacle
    // lasts through the save.
    write_file(path() + ".tmp/keep", "x");
    Time_saver::Add_r_t();
    EXPECT_EQ(read(), before);
    EXPECT_EQ(Time_saver::Get_r_t(), 3);
    int lines = 0;
    for (const auto& l : logging::tail())
        if (l.find("Data.xml") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);

    // Once the way is free, the next save also carries the count that failed to reach the disk: 2,
    // then 3 in memory only, then 4 stored.
    std::filesystem::remove_all(path() + ".tmp");
    Time_saver::Add_r_t();
    new_run();
    EXPECT_EQ(Time_saver::Get_r_t(), 4);
}

TEST_F(CountersFile, AWriteCutShortLeavesTheOldFileWhole) {
    write(file_of(1, "6", "False", "11"));
    // What a crash in the middle of a save leaves behind: half a temporary file.
    const std::string half = file_of(1, "7", "False", "11").substr(0, 40);
    // Forty characters reach just past the root's opening tag, so the leftover holds no counter.
    // Reading r_t as 6, not 7 or 0, shows that loading used the real file.
    write_file(path() + ".tmp", half);
    new_run();
    EXPECT_EQ(now(), (Counters{1, 6, false, 11}));
    // The next save replaces the leftover as well.
    Time_saver::Add_r_t();
    EXPECT_FALSE(std::filesystem::exists(path() + ".tmp"));
    new_run();
    EXPECT_EQ(now(), (Counters{1, 7, false, 11}));
}

}  // namespace
