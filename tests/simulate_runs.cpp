// The balance runs: arguments, one battle as a pure function of its setup in a private folder,
// the CSV round trip and the interval, and the whole command through the real executable with
// one and with two worker processes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "simulate/battle_run.hpp"
#include "simulate/report.hpp"
#include "simulate/simulate.hpp"
#include "support/support.hpp"

using testing_support::read_text;
using testing_support::run_game;
using testing_support::TempDir;

namespace {

TEST(SimulateArguments, BadOnesAreNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // An option with its value missing and one with a bad value get different messages. The
    // numeric cases sit just outside their range: 24 where the last sword is 23, -1 below helmet
    // 0. Level 0 is refused although survival is level 0 internally, so it can only be asked for
    // by name.
    const Case cases[] = {
        {{"--seeds", "0"}, "--seeds wants a whole number from 1"},
        {{"--seeds"}, "--seeds needs a value"},
        {{"--difficulty", "5"}, "--difficulty wants 0..4 or all"},
        {{"--level", "7"}, "--level wants survival, 1..6 or all"},
        {{"--level", "0"}, "--level wants survival, 1..6 or all"},
        {{"--skill", "expert"}, "--skill wants clumsy, fair, sharp or all"},
        {{"--sword", "24"}, "--sword wants a whole number from 0 to 23"},
        {{"--helmet", "-1"}, "--helmet wants a whole number from 0 to 12"},
        {{"--jobs", "two"}, "--jobs wants a whole number"},
        {{"--fast", "1"}, "unknown option '--fast'"},
    };
    for (const Case& c : cases) {
        const auto parsed = simulate::parse_arguments(c.args);
        // Only a part of the message is looked for, so the parser may add to it, as it does with
        // the range and the value given for --jobs.
        EXPECT_NE(parsed.error.find(c.message), std::string::npos) << c.args[0] << ": " << parsed.error;
    }
}

TEST(SimulateArguments, GoodOnesMakeTheTable) {
    const auto parsed = simulate::parse_arguments(
        {"--seeds", "3", "--difficulty", "all", "--level", "survival", "--skill", "all", "--sword", "10", "--armour", "12"});
    ASSERT_EQ(parsed.error, "");
    const auto battles = simulate::battles_of(parsed.options);
    // Three seeds, five difficulties and three skills with the one level make 45 battles.
    EXPECT_EQ(battles.size(), 3u * 5 * 3);
    EXPECT_EQ(battles.front().level, 0);
    // The kit holds the sword first and the armour third; the two slots not named on the command
    // line stay at item 0.
    EXPECT_EQ(battles.front().kit, (std::array<int, 4>{10, 0, 12, 0}));
    EXPECT_EQ(battles.back().seed, 3u);
}

TEST(SimulateBattle, IsAPureFunctionOfItsSetupAndLeavesNoFolderBehind) {
    simulate::Battle_setup setup;
    setup.seed = 7;
    setup.difficulty = 0;
    // Private folders go under TMPDIR; this one is the test's own.
    TempDir tmp;
    // Copied into a string because the pointer from getenv may no longer be valid once setenv has
    // run. An unset and an empty TMPDIR both become "", and both end up unset below.
    const std::string old_tmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
    setenv("TMPDIR", tmp.path().c_str(), 1);
    simulate::Battle_result a, b;
    std::string error;
    ASSERT_TRUE(simulate::run_battle(setup, a, &error)) << error;
    ASSERT_TRUE(simulate::run_battle(setup, b, &error)) << error;
    // Comparing the rows compares every column of the CSV at once.
    EXPECT_EQ(simulate::csv_row(a), simulate::csv_row(b));
    EXPECT_NE(a.winner, "none");
    EXPECT_GT(a.game_seconds, 5);
    EXPECT_GT(a.landed[0] + a.landed[1] + a.landed[3], 0);
    // Each battle had a fresh store (the same result twice) and removed it afterwards.
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
    // The environment belongs to the whole process, so later tests would otherwise be pointed at a
    // folder that is gone with this test.
    if (old_tmp.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", old_tmp.c_str(), 1);
    // Read back as written.
    simulate::Battle_result back;
    ASSERT_TRUE(simulate::parse_csv_row(simulate::csv_row(a), back));
    // Text is compared with text, so digits dropped by the first writing do not count as a
    // difference; a column lost or swapped in reading does.
    EXPECT_EQ(simulate::csv_row(back), simulate::csv_row(a));
    EXPECT_FALSE(simulate::parse_csv_row("1,2,3", back));
}

TEST(SimulateReport, WilsonIntervalAndMedian) {
    // With z = 1.96 and no wins in 20, the upper end is z² / (n + z²) = 3.84 / 23.84, about 0.161.
    // The interval keeps a width even when nothing was won.
    const auto none = simulate::wilson(0, 20);
    EXPECT_DOUBLE_EQ(none.low, 0);
    EXPECT_NEAR(none.high, 0.161, 0.001);
    // Half of 20 gives an interval symmetric about 0.5, with about 0.201 on either side.
    const auto half = simulate::wilson(10, 20);
    EXPECT_NEAR(half.low, 0.299, 0.001);
    EXPECT_NEAR(half.high, 0.701, 0.001);
    // The input is unsorted on purpose: the middle of 1, 2, 3 is 2, and an even count takes the
    // mean of the middle two, 2 and 3.
    EXPECT_DOUBLE_EQ(simulate::median({3, 1, 2}), 2);
    EXPECT_DOUBLE_EQ(simulate::median({4, 1, 2, 3}), 2.5);
}

TEST(SimulateCommand, TheSameTableWhateverTheJobs) {
    TempDir dir;
    const std::vector<std::string> common = {"simulate", "--seeds", "2", "--difficulty", "0"};
    // Both runs differ only in the number of workers and the output folder, so any difference in
    // the table comes from the workers.
    auto with = [&](const std::string& jobs, const std::string& out) {
        std::vector<std::string> args = common;
        for (const std::string& a : {std::string("--jobs"), jobs, std::string("--out"), dir.file(out)}) args.push_back(a);
        return run_game(args);
    };
    const auto one = with("1", "one");
    ASSERT_EQ(one.exit_code, 0) << one.output;
    const auto two = with("2", "two");
    ASSERT_EQ(two.exit_code, 0) << two.output;
    const std::string csv = read_text(dir.file("one/battles.csv"));
    // The files must match byte for byte, so the order of the rows may not depend on which worker
    // finishes first.
    EXPECT_EQ(csv, read_text(dir.file("two/battles.csv")));
    // The header and two battles, one per seed, each end in a newline.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3);
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the file begins with the header.
    EXPECT_EQ(csv.rfind(simulate::csv_header(), 0), 0u);
    EXPECT_NE(read_text(dir.file("two/report.md")).find("| 0 | 1 | fair | all | 2 |"), std::string::npos);
    EXPECT_EQ(read_text(dir.file("two/report.svg")).rfind("<svg", 0), 0u);
    EXPECT_NE(two.output.find("game seconds per wall second per process"), std::string::npos) << two.output;
    EXPECT_NE(two.output.find("battles 2/2"), std::string::npos) << two.output;

    // Zero is the first value below the accepted range; the command must name it and exit with 2.
    const auto bad = run_game({"simulate", "--jobs", "0"});
    EXPECT_EQ(bad.exit_code, 2);
    EXPECT_NE(bad.output.find("--jobs wants a whole number from 1 to 1024, got '0'"), std::string::npos) << bad.output;
}

}  // namespace
