#pragma once
// The 22 named computer fighters (equipment and gold) and the six tiers that draw them. They
// differ only by what they carry: how they fight is the difficulty's business.
#include <span>
#include <string_view>

namespace roster {

struct Enemy {
    std::string_view name;
    int sword, dagger, armor, helmet;  // item indices
    int reward;                        // gold for defeating it
};

enum class Tier { Level0, Level1, Level2, Level3, Level4, Level5 };
inline constexpr int kTiers = 6;

// Every entry, tier by tier in table order.
std::span<const Enemy> entries();
// The entry of that name, or null.
const Enemy* find(std::string_view name);
// The entry a tier gives for a random value r in [0, 1] (the first row whose range holds r).
const Enemy& draw(Tier tier, float r);
// The entries a tier can give, in table order (the set-up dialog shows them).
std::span<const Enemy> tier_entries(Tier tier);

}  // namespace roster
