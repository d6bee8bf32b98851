#include "battle/roster.hpp"

#include <array>

namespace roster {

namespace {

// sword, dagger, armour, helmet, reward; the helmet always matches the armour.
constexpr std::array<Enemy, 22> kEntries{{
    {"Loh", 0, 0, 0, 0, 2},           {"Loh2", 1, 0, 0, 0, 2},
    {"Viking", 2, 1, 2, 2, 5},        {"Viking2", 1, 2, 2, 2, 5},       {"Karate_man", 4, 2, 1, 1, 5},
    {"Elf", 6, 5, 4, 4, 7},           {"Sergeant", 3, 3, 3, 3, 7},      {"Legioner", 5, 3, 5, 5, 7},
    {"Centurion", 9, 7, 6, 6, 10},    {"Samurai", 10, 8, 7, 7, 10},     {"Elf_bos", 15, 13, 4, 4, 10},
    {"Paladin", 12, 9, 9, 9, 30},     {"Paladin2", 14, 10, 9, 9, 30},   {"Knight", 9, 7, 8, 8, 15},
    {"Shadow", 11, 14, 10, 10, 15},   {"Shadow2", 7, 6, 10, 10, 15},    {"Lord", 16, 10, 11, 11, 15},
    {"Lord2", 13, 12, 11, 11, 15},    {"Demon3", 19, 16, 12, 12, 15},   {"Shadow3", 23, 15, 10, 10, 15},
    {"Demon2", 20, 16, 12, 12, 15},   {"Demon", 17, 16, 12, 12, 15},
}};

// A row takes r up to `upper`, that value itself only when `inclusive`; the last row of a
// tier takes whatever is left.
struct Row {
    int entry;
    float upper;
    bool inclusive;
};

struct TierRows {
    int first, count;  // the tier's entries in kEntries
    std::array<Row, 8> rows;
};

// Level0 has its boundary the other way round: exactly 0.5 gives Loh, which comes first.
constexpr std::array<TierRows, kTiers> kTierRows{{
    {0, 2, {{{1, 0.5f, false}, {0, 1.0f, true}}}},
    {2, 3, {{{2, 0.3f, true}, {3, 0.6f, true}, {4, 1.0f, true}}}},
    {5, 3, {{{5, 0.3f, true}, {6, 0.6f, true}, {7, 1.0f, true}}}},
    {8, 3, {{{8, 0.33f, true}, {9, 0.63f, true}, {10, 1.0f, true}}}},
    {11, 3, {{{11, 0.33f, true}, {12, 0.63f, true}, {13, 1.0f, true}}}},
    {14, 8,
     {{{14, 0.1f, true}, {15, 0.2f, true}, {16, 0.3f, true}, {17, 0.4f, true}, {18, 0.5f, true}, {19, 0.6f, true},
       {20, 0.7f, true}, {21, 1.0f, true}}}},
}};

}  // namespace

std::span<const Enemy> entries() { return kEntries; }

const Enemy* find(std::string_view name) {
    for (const Enemy& e : kEntries)
        if (e.name == name) return &e;
    return nullptr;
}

const Enemy& draw(Tier tier, float r) {
    const TierRows& t = kTierRows[static_cast<int>(tier)];
    for (int i = 0; i < t.count - 1; ++i) {
        const Row& row = t.rows[i];
        if (r < row.upper || (row.inclusive && r == row.upper)) return kEntries[row.entry];
    }
    return kEntries[t.rows[t.count - 1].entry];
}

std::span<const Enemy> tier_entries(Tier tier) {
    const TierRows& t = kTierRows[static_cast<int>(tier)];
    return std::span<const Enemy>(kEntries).subspan(t.first, t.count);
}

}  // namespace roster
