// The enemy roster: its 22 entries and the draws of the six tiers at their boundaries.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "battle/roster.hpp"

namespace {

using roster::Tier;

// The roster is checked as data: the loop covers every entry, and the spot values below pin a few
// entries, so a changed number in one of those shows up here by name.
TEST(Roster, TwentyTwoEntriesWithTheHelmetMatchingTheArmour) {
    const auto all = roster::entries();
    ASSERT_EQ(all.size(), 22u);
    // A set drops repeats, so 22 names at the end, together with the size check above, means no
    // two entries share a name.
    std::set<std::string> names;
    for (const auto& e : all) {
        names.insert(std::string(e.name));
        EXPECT_EQ(e.helmet, e.armor) << e.name;
    }
    EXPECT_EQ(names.size(), 22u);
    const roster::Enemy* paladin = roster::find("Paladin2");
    ASSERT_NE(paladin, nullptr);
    EXPECT_EQ(paladin->sword, 14);
    EXPECT_EQ(paladin->dagger, 10);
    EXPECT_EQ(paladin->armor, 9);
    EXPECT_EQ(paladin->reward, 30);
    EXPECT_EQ(roster::find("Knight")->reward, 15);
    EXPECT_EQ(roster::find("Shadow3")->sword, 23);
}

TEST(Roster, TierDrawsAtTheirBoundaries) {
    // The smallest float above 0.6 sits beside 0.6 itself in the table, which pins the limit as
    // inclusive: 0.6 still draws Viking2, the very next value Karate_man.
    const float above_06 = std::nextafter(0.6f, 1.0f);
    struct Case {
        Tier tier;
        float r;
        const char* expected;
    };
    // Limits differ in which side they belong to. In Level0 the last float below 0.5 gives Loh2
    // and 0.5 itself gives Loh, so there the limit belongs to the upper entry.
    const Case cases[] = {
        {Tier::Level0, 0.0f, "Loh2"},       {Tier::Level0, std::nextafter(0.5f, 0.0f), "Loh2"},
        {Tier::Level0, 0.5f, "Loh"},        {Tier::Level0, 1.0f, "Loh"},
        {Tier::Level1, 0.3f, "Viking"},     {Tier::Level1, 0.6f, "Viking2"},
        {Tier::Level1, above_06, "Karate_man"},
        {Tier::Level2, 0.3f, "Elf"},        {Tier::Level2, 0.6f, "Sergeant"},   {Tier::Level2, 1.0f, "Legioner"},
        {Tier::Level3, 0.33f, "Centurion"}, {Tier::Level3, 0.63f, "Samurai"},   {Tier::Level3, 0.64f, "Elf_bos"},
        {Tier::Level4, 0.0f, "Paladin"},    {Tier::Level4, 0.63f, "Paladin2"},  {Tier::Level4, 1.0f, "Knight"},
        {Tier::Level5, 0.0f, "Shadow"},     {Tier::Level5, 0.1f, "Shadow"},     {Tier::Level5, 0.2f, "Shadow2"},
        {Tier::Level5, 0.3f, "Lord"},       {Tier::Level5, 0.4f, "Lord2"},      {Tier::Level5, 0.5f, "Demon3"},
        {Tier::Level5, 0.6f, "Shadow3"},    {Tier::Level5, 0.7f, "Demon2"},     {Tier::Level5, 1.0f, "Demon"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roster::draw(c.tier, c.r).name, c.expected) << "tier " << static_cast<int>(c.tier) << " r " << c.r;
}

TEST(Roster, EachTierDrawsOnlyItsOwnEntries) {
    for (int t = 0; t < roster::kTiers; ++t) {
        const auto own = roster::tier_entries(static_cast<Tier>(t));
        // Adding 0.01f builds up rounding error, so the sweep need not land on exactly 1.0; the
        // table above draws at 1.0 for several tiers.
        for (float r = 0.0f; r <= 1.0f; r += 0.01f) {
            const auto& drawn = roster::draw(static_cast<Tier>(t), r);
            bool found = false;
            // Addresses are compared, not fields, so a draw has to return the roster's own object;
            // an equal copy would fail.
            for (const auto& e : own) found |= &e == &drawn;
            EXPECT_TRUE(found) << drawn.name << " from tier " << t;
        }
    }
    EXPECT_EQ(roster::tier_entries(Tier::Level5).size(), 8u);
}

}  // namespace
