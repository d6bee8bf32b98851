/*
 * Reduces an item's combat values to one score.
 */
#include "shop/prices.hpp"

#include "combat/Player_contr.hpp"

namespace shop_prices {

float weapon_score(float damage, float piercing, float stamina_price) {
    return damage * Player_contr::Armor_factor(piercing, kMiddlingArmour) + 0.1f * piercing - 0.05f * stamina_price;
}

// Armour 50 with weight 30 scores 50 - 3 = 47.
float armour_score(float armor, float weight) { return armor - weight / 10; }

}  // namespace shop_prices
