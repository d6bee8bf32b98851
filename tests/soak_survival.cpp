// A survival run played by the bot through the real executable, sampled every ten seconds of game
// time: what it holds (objects, timed sequences, resident memory) stays flat while enemy after
// enemy comes and goes. The hour-long run is scripts/soak (figures in bench/README.md); a short
// one of it here follows the fighter through a fall, the menu and a new run.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/support.hpp"

namespace {

using testing_support::read_text;

// A top-level whole number of the dump ("routines": 12).
long field(const std::string& dump, const std::string& key) {
    const std::string tag = "\n  \"" + key + "\": ";
    const auto at = dump.find(tag);
    return at == std::string::npos ? -1 : std::stol(dump.substr(at + tag.size()));
}

long objects(const std::string& dump) {
    long n = 0;
    for (auto at = dump.find("{\"path\": "); at != std::string::npos; at = dump.find("{\"path\": ", at + 1)) ++n;
    return n;
}

struct Sample {
    long scene, objects, routines, resident_kb, kills;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeasured = false;  // the sanitizer holds freed memory back on purpose
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryMeasured = false;
#else
constexpr bool kMemoryMeasured = true;
#endif
#else
constexpr bool kMemoryMeasured = true;
#endif

TEST(Soak, TwoMinutesOfSurvivalKeepObjectsRoutinesAndMemoryFlat) {
    testing_support::TempDir dir;
    constexpr int kSamples = 12;
    std::string script;
    for (int i = 0; i < kSamples; ++i)
        script += "frames 600\nmemory\ndump " + dir.file("s" + std::to_string(i) + ".json") + "\n";
    dir.write("soak.txt", script);
    const auto r = testing_support::run_game({"--headless", "--data-dir", dir.path(), "--battle", "survival",
                                              "--difficulty", "0", "--autoplay", "sharp", "--seed", "7",
                                              "--script", dir.file("soak.txt")});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::vector<long> memory;  // the log's "resident memory: N KiB", in order
    const std::string said = "resident memory: ";
    for (auto at = r.output.find(said); at != std::string::npos; at = r.output.find(said, at + 1))
        memory.push_back(std::stol(r.output.substr(at + said.size())));
    ASSERT_EQ(memory.size(), static_cast<std::size_t>(kSamples));
    std::vector<Sample> s;
    for (int i = 0; i < kSamples; ++i) {
        const std::string d = read_text(dir.file("s" + std::to_string(i) + ".json"));
        const auto score = d.find("\"score\": ");
        s.push_back({field(d, "scene"), objects(d), field(d, "routines"), memory[i],
                     score == std::string::npos ? -1 : std::stol(d.substr(score + 9))});
    }
    for (const Sample& x : s) ASSERT_EQ(x.scene, 1) << "the bot lives through the whole run";
    ASSERT_GE(s.back().kills - s.front().kills, 3) << "enemies came and went";
    // The first samples set the level (an enemy, its remains, a gold text may be about); the
    // later ones may not climb above it.
    auto most = [&](auto member, int from, int to) {
        long m = 0;
        for (int i = from; i < to; ++i) m = std::max(m, s[i].*member);
        return m;
    };
    EXPECT_LE(most(&Sample::objects, kSamples / 2, kSamples), most(&Sample::objects, 0, kSamples / 2) + 5);
    EXPECT_LE(most(&Sample::routines, kSamples / 2, kSamples), most(&Sample::routines, 0, kSamples / 2) + 3);
    if (kMemoryMeasured) {
        ASSERT_GT(s.front().resident_kb, 0);
        EXPECT_LE(s.back().resident_kb, s[1].resident_kb + s[1].resident_kb / 10) << "resident KiB";
    }
}

// One line of the table scripts/soak prints.
struct SoakRow {
    long scene = -1, objects = -1, routines = -1, resident_kb = -1, kills = -1, runs = -1;
};

std::vector<SoakRow> soak_rows(const std::string& output) {
    std::vector<SoakRow> rows;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream cells(line);
        std::string minute, kills, score;
        SoakRow r;
        if (!(cells >> minute >> r.scene >> r.objects >> r.routines >> r.resident_kb >> kills >> score >> r.runs)) continue;
        r.kills = kills == "-" ? -1 : std::stol(kills);
        rows.push_back(r);
    }
    return rows;
}

// The soak itself, twelve game minutes of it: the fighter in the best kit falls in them (seed 7:
// after some 6 minutes; the sharp bot in that kit has lasted 6-8 minutes at every seed tried), the
// game goes back to the menu, and the script's lines start a new run from there. The new run
// holds no more than the first did: objects, timed sequences and memory.
TEST(Soak, AFallenFighterIsTakenBackIntoSurvivalAndTheNewRunHoldsNoMore) {
    const auto r = testing_support::run_program(
        "bash", {std::string(EDGEWISE_TESTS_DIR) + "/../scripts/soak", "12", EDGEWISE_EXE, "30"});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::vector<SoakRow> rows = soak_rows(r.output);
    ASSERT_EQ(rows.size(), 24u) << r.output;
    ASSERT_GE(rows.back().runs, 2) << "the fighter fell and a new run began: " << r.output;
    ASSERT_EQ(rows.back().scene, 1) << r.output;
    ASSERT_GT(rows.back().kills, 0) << "the new run is fought: " << r.output;
    SoakRow first, later;  // the most each run held
    for (const SoakRow& x : rows) {
        if (x.scene != 1) continue;
        SoakRow& m = x.runs == 1 ? first : later;
        m.objects = std::max(m.objects, x.objects);
        m.routines = std::max(m.routines, x.routines);
        m.resident_kb = std::max(m.resident_kb, x.resident_kb);
    }
    EXPECT_LE(later.objects, first.objects + 5) << r.output;
    EXPECT_LE(later.routines, first.routines + 3) << r.output;
    if (kMemoryMeasured) {
        ASSERT_GT(first.resident_kb, 0);
        EXPECT_LE(later.resident_kb, first.resident_kb + first.resident_kb / 10) << "resident KiB: " << r.output;
    }
}

}  // namespace
