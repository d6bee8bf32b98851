// The shop through the real executable, as a player uses it: with gold in the store, open the
// shop, buy and put on a sword and a helmet, quit; on the next start the battle's fighter
// wears them.
#include <gtest/gtest.h>

#include <string>

#include "shop/prices.hpp"
#include "support/game_run.hpp"

using testing_support::dump_line;
using testing_support::GameRun;
using testing_support::has;

namespace {

constexpr int kGold = 400;

// A run on the store of a player who chose English long ago and holds kGold.
struct ShopRun : GameRun {
    ShopRun() : GameRun({.size = "1280x720"}) {
        const auto s = store();
        s->set_int("lang", 2);
        s->set_int("gold", kGold);
    }
};

TEST(ShopEndToEnd, BoughtAndEquippedItemsAreWornInTheNextBattle) {
    ShopRun run;
    const auto shopping = run.play(
        "frames 2\n"
        "tap Shop\n"
        "tap sword_7/Buy\n"
        "tap sword_7/Equip\n"
        "tap helmets_tab\n"
        "tap helmet_5/Buy\n"
        "tap helmet_5/Equip\n"
        "dump " + run.at("shop.json") + "\n"
        "screenshot " + run.at("shop.png") + "\n");
    ASSERT_EQ(shopping.exit_code, 0) << shopping.output;
    const std::string shop = run.dump("shop.json");
    EXPECT_TRUE(has(dump_line(shop, "Canvas/inventory/Table/preview/view"), "\"helmet\": 5")) << "the preview wears it";
    EXPECT_TRUE(has(dump_line(shop, "Canvas/inventory/Table/Pages/helmets/cards/helmet_5/Check"), "\"active\": true"));

    const auto battle = run.play(
        "frames 2\n"
        "tap-text To battle\n"
        "tap-text Continue\n"
        "frames 30\n"
        "dump " + run.at("battle.json") + "\n");
    ASSERT_EQ(battle.exit_code, 0) << battle.output;
    const std::string dump = run.dump("battle.json");
    ASSERT_TRUE(has(dump, "\"scene\": 1"));
    const std::string fighter = dump_line(dump, "bone_player");
    EXPECT_TRUE(has(fighter, "\"sword_num\": 7,")) << fighter;
    EXPECT_TRUE(has(fighter, "\"helmet_num\": 5")) << fighter;
    EXPECT_TRUE(has(dump, "sprites/equipment/helmets/helmet_05.svg")) << "the helmet is drawn on the fighter";

    const auto store = run.store();
    EXPECT_EQ(store->get_int("gold", -1), kGold - shop_prices::swords[7] - shop_prices::helmets[5]);
    EXPECT_EQ(store->get_string("sword_07"), "bought");
    EXPECT_EQ(store->get_string("helmet_05"), "bought");
    EXPECT_EQ(store->get_string("e_sword"), "sword_07");
    EXPECT_EQ(store->get_string("e_helmet"), "helmet_05");
}

TEST(ShopEndToEnd, AScriptCannotTapTheEquipButtonOfAnItemNotOwned) {
    ShopRun run;
    const auto r = run.play(
        "frames 2\n"
        "tap Shop\n"
        "tap sword_9/Equip\n");
    EXPECT_EQ(r.exit_code, 2) << r.output;
    EXPECT_TRUE(has(r.output, "sword_9/Equip")) << r.output;
}

}  // namespace
