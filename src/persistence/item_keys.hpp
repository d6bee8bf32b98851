#pragma once
// The shop's item keys: one per sword, dagger, helmet and armour, by item index. A key in the
// settings store marks its item as owned (it holds `settings_keys::item_bought`), and the
// equipped item of a kind is stored as its key under "e_sword", "e_dagger", "e_helmet" or
// "e_armor". Saved games depend on these strings: never change or reorder one, only add.
#include <array>
#include <string_view>

namespace item_keys {

inline constexpr auto swords = std::to_array<std::string_view>({
    "sword_00", "sword_01", "sword_02", "sword_03", "sword_04", "sword_05", "sword_06", "sword_07",
    "sword_08", "sword_09", "sword_10", "sword_11", "sword_12", "sword_13", "sword_14", "sword_15",
    "sword_16", "sword_17", "sword_18", "sword_19", "sword_20", "sword_21", "sword_22", "sword_23",
});
inline constexpr auto daggers = std::to_array<std::string_view>({
    "dagger_00", "dagger_01", "dagger_02", "dagger_03", "dagger_04", "dagger_05", "dagger_06", "dagger_07",
    "dagger_08", "dagger_09", "dagger_10", "dagger_11", "dagger_12", "dagger_13", "dagger_14", "dagger_15",
    "dagger_16", "dagger_17",
});
inline constexpr auto helmets = std::to_array<std::string_view>({
    "helmet_00", "helmet_01", "helmet_02", "helmet_03", "helmet_04", "helmet_05", "helmet_06", "helmet_07",
    "helmet_08", "helmet_09", "helmet_10", "helmet_11", "helmet_12",
});
inline constexpr auto armours = std::to_array<std::string_view>({
    "armor_00", "armor_01", "armor_02", "armor_03", "armor_04", "armor_05", "armor_06", "armor_07",
    "armor_08", "armor_09", "armor_10", "armor_11", "armor_12",
});

// One key per item: a missing or extra key does not build.
static_assert(swords.size() == 24 && daggers.size() == 18 && helmets.size() == 13 && armours.size() == 13);

}  // namespace item_keys
