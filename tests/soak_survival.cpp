// A survival run played by the bot through the real executable, sampled every ten seconds of game
// time: what it holds (objects, timed sequences, resident memory) stays flat while enemy after
// enemy comes and goes. The hour-long run is scripts/soak (figures in bench/README.md).
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
