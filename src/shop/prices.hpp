#pragma once
// What the shop asks for each item, by item index, and the score that orders them: within a
// kind a higher score always costs more (equal scores cost the same), and item 0 is free.
// Prices grow faster than the score, so the first upgrades come after a few won levels and the
// best items take long play. The README's game section has the table.
#include <array>

namespace shop_prices {

// Swords and daggers: the damage one blow does through a middling armour (100), plus a share for
// the piercing itself; a sword that costs less stamina a blow is worth a little more.
float weapon_score(float damage, float piercing, float stamina_price = 0);
// Helmets and armours: the armour value, less a little for the stamina the weight costs.
float armour_score(float armor, float weight);
inline constexpr float kMiddlingArmour = 100;

inline constexpr auto swords = std::to_array<int>({
    0, 8, 12, 20, 19, 90, 60, 150, 175, 430, 120, 455,
    940, 1735, 1935, 605, 980, 1975, 1085, 1640, 2935, 1760, 1735, 1735});
inline constexpr auto daggers = std::to_array<int>({
    0, 4, 6, 17, 65, 110, 140, 255, 60, 390, 640, 670, 790, 500, 730, 895, 970, 1300});
inline constexpr auto helmets = std::to_array<int>({
    0, 6, 18, 75, 80, 130, 375, 140, 480, 695, 710, 1160, 1475});
inline constexpr auto armours = std::to_array<int>({
    0, 7, 20, 85, 95, 155, 445, 160, 570, 820, 845, 1385, 1760});
// One price per item: a missing or extra price does not build.
static_assert(swords.size() == 24 && daggers.size() == 18 && helmets.size() == 13 && armours.size() == 13);

}  // namespace shop_prices
