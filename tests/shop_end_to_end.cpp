// The shop through the real executable, as a player uses it: with gold in the store, open the
// shop, buy and put on a sword and a helmet, quit; on the next start the battle's fighter
// wears them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/store/settings_store.hpp"
#include "shop/prices.hpp"
#include "support/support.hpp"

using testing_support::dump_line;
using testing_support::read_text;
using testing_support::run_game;
using testing_support::TempDir;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct GameRun {
    TempDir dir;
    std::string data() const { return dir.file("data"); }
    std::string at(const std::string& name) const { return dir.file(name); }
    testing_support::RunResult play(const std::string& script) {
        dir.write("script.txt", script);
        return run_game({"--headless", "--size", "1280x720", "--data-dir", data(), "--script", dir.file("script.txt")});
    }
};

constexpr int kGold = 400;

// A store of a player who chose English long ago and holds kGold.
void preset(const GameRun& run) {
    std::filesystem::create_directories(run.data());
    ew::SettingsStore store;
    std::string error;
    ASSERT_TRUE(store.open(run.data() + "/settings.sqlite", &error)) << error;
    store.set_int("lang", 2);
    store.set_int("gold", kGold);
}

TEST(ShopEndToEnd, BoughtAndEquippedItemsAreWornInTheNextBattle) {
    GameRun run;
    preset(run);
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
    const std::string shop = read_text(run.at("shop.json"));
    EXPECT_TRUE(has(dump_line(shop, "Canvas/inventory/Table/preview/view"), "\"helmet\": 5")) << "the preview wears it";
    EXPECT_TRUE(has(dump_line(shop, "Canvas/inventory/Table/Pages/helmets/cards/helmet_5/Check"), "\"active\": true"));

    const auto battle = run.play(
        "frames 2\n"
        "tap-text To battle\n"
        "tap-text Continue\n"
        "frames 30\n"
        "dump " + run.at("battle.json") + "\n");
    ASSERT_EQ(battle.exit_code, 0) << battle.output;
    const std::string dump = read_text(run.at("battle.json"));
    ASSERT_TRUE(has(dump, "\"scene\": 1"));
    const std::string fighter = dump_line(dump, "bone_player");
    EXPECT_TRUE(has(fighter, "\"sword_num\": 7,")) << fighter;
    EXPECT_TRUE(has(fighter, "\"helmet_num\": 5")) << fighter;
    EXPECT_TRUE(has(dump, "sprites/equipment/helmets/helmet_05.svg")) << "the helmet is drawn on the fighter";

    ew::SettingsStore store;
    std::string error;
    ASSERT_TRUE(store.open(run.data() + "/settings.sqlite", &error)) << error;
    EXPECT_EQ(store.get_int("gold", -1), kGold - shop_prices::swords[7] - shop_prices::helmets[5]);
    EXPECT_EQ(store.get_string("sword_07"), "bought");
    EXPECT_EQ(store.get_string("helmet_05"), "bought");
    EXPECT_EQ(store.get_string("e_sword"), "sword_07");
    EXPECT_EQ(store.get_string("e_helmet"), "helmet_05");
}

TEST(ShopEndToEnd, AScriptCannotTapTheEquipButtonOfAnItemNotOwned) {
    GameRun run;
    preset(run);
    const auto r = run.play(
        "frames 2\n"
        "tap Shop\n"
        "tap sword_9/Equip\n");
    EXPECT_EQ(r.exit_code, 2) << r.output;
    EXPECT_TRUE(has(r.output, "sword_9/Equip")) << r.output;
}

}  // namespace
