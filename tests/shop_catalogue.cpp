// The shop's catalogue in the real start scene: its configuration (item keys and prices), what a
// fresh store owns, buying at and below the price, the order of the two store writes of a
// purchase, equipping and the stored equipment found again on the next start and in battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "battle/gold_spawner.hpp"
#include "combat/Player_contr.hpp"
#include "combat/weapon_skins_man.hpp"
#include "persistence/item_keys.hpp"
#include "persistence/settings_keys.hpp"
#include "shop/prices.hpp"
#include "shop_stage.hpp"

using shop_stage::Shop;

namespace {

using W = weapon_skins_man;

// One set collects the keys of all four kinds, so a key shared by a sword and a helmet fails just
// as one repeated within a kind. Items live in the same store as the settings and are owned when
// their key is present, so a shared key would make one entry own two items or a setting own one.
TEST(ShopConfiguration, ItemKeysAreDistinctAndCollideWithNoOtherKey) {
    std::set<std::string_view> seen;
    for (auto kind : {std::span<const std::string_view>(item_keys::swords), std::span<const std::string_view>(item_keys::daggers),
                      std::span<const std::string_view>(item_keys::helmets), std::span<const std::string_view>(item_keys::armours)})
        for (std::string_view k : kind) {
            EXPECT_TRUE(seen.insert(k).second) << k << " twice";
            EXPECT_FALSE(settings_keys::is_fixed(k)) << k << " is another setting's key or empty";
        }
    // 24 swords, 18 daggers, 13 helmets and 13 armours make 68, so an item added to a kind needs
    // this number raised too.
    EXPECT_EQ(seen.size(), 68u);
}

// Within a kind a higher score costs more and an equal score the same; item 0 is free.
void expect_ordered(const char* kind, const std::vector<float>& score, std::span<const int> price) {
    // A failed ASSERT leaves only this helper: the indexing below never runs on lists of unequal
    // length, and the caller still checks the next kind.
    ASSERT_EQ(score.size(), price.size()) << kind;
    EXPECT_EQ(price[0], 0) << kind;
    // The loops visit each pair both ways round, so a higher score at i needs no branch of its
    // own: it is checked when i and j have changed places.
    for (std::size_t i = 0; i < score.size(); ++i)
        for (std::size_t j = 0; j < score.size(); ++j) {
            if (score[i] < score[j]) {
                EXPECT_LT(price[i], price[j]) << kind << " " << i << " and " << j;
            }
            // Exact float comparison works here because equal stats pass through the same formula
            // and give the same value.
            if (score[i] == score[j]) {
                EXPECT_EQ(price[i], price[j]) << kind << " " << i << " and " << j;
            }
        }
}

TEST(ShopConfiguration, PricesFollowEachKindsScore) {
    // The scores are rebuilt from the stat tables, in item order, so index i means the same item
    // in the score list and the price list. Changing a stat can therefore break this test without
    // any price being touched.
    std::vector<float> swords, daggers, helmets, armours;
    for (int i = 0; i < W::kSwords; ++i)
        swords.push_back(shop_prices::weapon_score(W::swor_dam_st[i], W::arm_pirs_st[i], W::sword_at_st_price[i]));
    // Daggers are scored from two stats, without the third argument that swords pass.
    for (int i = 0; i < W::kDaggers; ++i) daggers.push_back(shop_prices::weapon_score(W::dagger_dam_st[i], W::dagger_arm_p_st[i]));
    for (int i = 0; i < W::kHelmets; ++i) helmets.push_back(shop_prices::armour_score(W::helmet_armor_st[i], W::helmet_stred_st[i]));
    for (int i = 0; i < W::kArmours; ++i) armours.push_back(shop_prices::armour_score(W::plate_armor_st[i], W::armor_stred_st[i]));
    expect_ordered("swords", swords, shop_prices::swords);
    expect_ordered("daggers", daggers, shop_prices::daggers);
    expect_ordered("helmets", helmets, shop_prices::helmets);
    expect_ordered("armours", armours, shop_prices::armours);
    // The heavy cutter (90 damage, 20 piercing) against the piercing one (40, 80): the piercing
    // one does more through armour.
    EXPECT_LT(shop_prices::swords[10], shop_prices::swords[11]);
    // Levels 1 to 3 won once each pay 7 + 27 + 52 gold: enough for an upgrade of every kind,
    // and the best items take far longer.
    const int three_levels = 86;
    // Item 1 is taken because item 0 costs nothing and would pass whatever the other prices were.
    for (int cheapest : {shop_prices::swords[1], shop_prices::daggers[1], shop_prices::helmets[1], shop_prices::armours[1]})
        EXPECT_LE(cheapest, three_levels);
    // Ten times 86 is 860, so the dearest sword has to cost at least 861.
    EXPECT_GT(*std::max_element(shop_prices::swords.begin(), shop_prices::swords.end()), 10 * three_levels);
}

TEST(ShopCatalogue, AFreshStoreOwnsItemZeroOfEachKindAndWearsIt) {
    Shop shop;
    names_prices& c = shop.catalogue();
    const std::vector<std::pair<Item_kind, std::size_t>> kinds = {
        {Item_kind::sword, 24}, {Item_kind::dagger, 18}, {Item_kind::helmet, 13}, {Item_kind::armor, 13}};
    for (auto [kind, count] : kinds) {
        // The sizes are asserted first because the checks below index item 0.
        ASSERT_EQ(c.bought(kind).size(), count);
        ASSERT_EQ(c.names(kind).size(), count);
        EXPECT_TRUE(c.bought(kind)[0]);
        // Together with the line above, a count of one means that item 0 is owned and nothing else
        // is.
        EXPECT_EQ(std::count(c.bought(kind).begin(), c.bought(kind).end(), true), 1);
        EXPECT_EQ(c.equipped(kind), 0);
    }
    EXPECT_EQ(c.helmets_names[0], shop.lang().none);
    EXPECT_EQ(c.armor_names[0], shop.lang().none);
    EXPECT_EQ(c.sword_names[1], shop.lang().s_simple_name);
    // The item order, not the language loader's: 7 the axe, 8 the shuriken, 11 the decorated one.
    EXPECT_EQ(c.dagger_names[7], shop.lang().d_axe_name);
    EXPECT_EQ(c.dagger_names[8], shop.lang().d_surik_name);
    EXPECT_EQ(c.dagger_names[11], shop.lang().d_dec_name);
    EXPECT_EQ(c.dagger_names[12], shop.lang().d_ork_name);
}

TEST(ShopCatalogue, OwnershipIsThePresenceOfTheItemsKey) {
    // The preset runs before the start scene loads, so the catalogue finds these keys as a
    // returning player's store would hold them.
    Shop shop([](ew::SettingsStore& s) {
        s.set_string("sword_04", "anything");  // the value is not looked at
        // An integer zero counts as owned as well: neither the type nor a value that reads as
        // false matters.
        s.set_int("helmet_12", 0);
    });
    EXPECT_TRUE(shop.catalogue().owns(Item_kind::sword, 4));
    EXPECT_TRUE(shop.catalogue().owns(Item_kind::helmet, 12));
    EXPECT_FALSE(shop.catalogue().owns(Item_kind::sword, 5));
}

TEST(ShopCatalogue, GoldEqualToThePriceBuysAndOneLessShowsTheNoMoneyPanel) {
    const int price = shop_prices::swords[7];
    struct Case {
        int gold;
        bool bought;
    };
    // Each case builds its own shop and store, so the purchase in the first cannot leave the sword
    // owned in the second.
    for (const Case& k : {Case{price, true}, Case{price - 1, false}}) {
        SCOPED_TRACE(k.gold);
        Shop shop([&](ew::SettingsStore& s) { s.set_int("gold", k.gold); });
        shop.open_shop();
        shop.card(Item_kind::sword, 7).Buy();
        ew::SettingsStore& store = shop.app->store();
        EXPECT_EQ(shop.catalogue().owns(Item_kind::sword, 7), k.bought);
        EXPECT_EQ(store.has("sword_07"), k.bought);
        // The gold is kept twice, in the running state and in the store, and both must agree: 0
        // after buying at the exact price, price - 1 untouched after a refusal.
        EXPECT_EQ(shop.trans().gold, k.bought ? 0 : k.gold);
        // The default of -1 tells a missing entry from a stored 0.
        EXPECT_EQ(store.get_int("gold", -1), k.bought ? 0 : k.gold);
        EXPECT_EQ(shop.object("no_money_tbl").active_self(), !k.bought);
    }
}

// Sees, at the moment the gold is taken, whether the item is stored already.
class Purchase_probe : public ew::Component, public Gold_popup {
public:
    // Has to be set before the purchase, to the key of the very item being bought, or the probe
    // looks for the wrong entry.
    std::string key;
    int calls = 0;
    bool stored_first = false;
    // Reads the store from inside the purchase, the one moment when the order of the writes shows;
    // afterwards both are done. A later call would overwrite stored_first, which is why the test
    // also expects exactly one call.
    void Spawn_txt(int) override {
        ++calls;
        stored_first = app().store().has(key);
    }
};

TEST(ShopCatalogue, APurchaseStoresTheItemBeforeItTakesTheGold) {
    Shop shop([](ew::SettingsStore& s) { s.set_int("gold", 1000); });
    ew::SceneObject& logic = shop.object("Logic");
    // The real spawner goes first, so that the probe takes its place on Logic as the receiver of
    // the gold popup.
    logic.remove_component(logic.get<Gold_spawner>());
    auto& probe = logic.add<Purchase_probe>();
    probe.key = "armor_03";
    shop.catalogue().Buy_armor(3);
    EXPECT_EQ(probe.calls, 1);
    EXPECT_TRUE(probe.stored_first) << "a crash between the writes would take the gold and leave the item unowned";
}

TEST(ShopCatalogue, EquippingRefusesAnItemNotOwned) {
    Shop shop([](ew::SettingsStore& s) { s.set_int("gold", 5000); });
    names_prices& c = shop.catalogue();
    // A refused call must leave all three places alone: the scene's state, the static copy that
    // outlives the scene, and the store. After the purchase the same call changes all three.
    c.Equip_sword(9);
    EXPECT_EQ(shop.trans().sword, 0);
    EXPECT_EQ(transfer_items::sword_trans, 0);
    EXPECT_FALSE(shop.app->store().has("e_sword"));
    c.Buy_sword(9);
    c.Equip_sword(9);
    EXPECT_EQ(shop.trans().sword, 9);
    EXPECT_EQ(transfer_items::sword_trans, 9);
    // The store holds the item's key, not its number.
    EXPECT_EQ(shop.app->store().get_string("e_sword"), "sword_09");
}

TEST(ShopCatalogue, ItemZeroEquippedIsStoredAndFoundAgainOnTheNextStart) {
    Shop shop([](ew::SettingsStore& s) {
        s.set_int("gold", 5000);
        s.set_string("armor_06", "bought");
    });
    // Armour 6 is put on first so that going back to item 0 has a stored choice to replace.
    shop.catalogue().Equip_armor(6);
    shop.catalogue().Equip_armor(0);
    // Item 0 needs an entry of its own. With "e_armor" absent, loading leaves the equipment
    // unchanged, and the 6 set below would survive the reload.
    EXPECT_EQ(shop.app->store().get_string("e_armor"), "armor_00");
    transfer_items::armor_trans = 6;  // as a run that had armour 6 on would hold it
    shop.load();
    EXPECT_EQ(shop.trans().armor, 0);
    EXPECT_EQ(transfer_items::armor_trans, 0);
}

TEST(ShopCatalogue, AStoredDaggerReachesTheBattleFighter) {
    // Only the equipment entries are written, not "dagger_05" or "helmet_05", so loading goes by
    // the stored choice without asking for ownership.
    Shop shop([](ew::SettingsStore& s) {
        s.set_string("e_dagger", "dagger_05");
        s.set_string("e_helmet", "helmet_05");
    });
    EXPECT_EQ(shop.trans().dagger, 5);
    EXPECT_EQ(transfer_items::dagger_trans, 5);
    shop.app->load_scene_now(1);
    shop.app.frames(2);
    auto* fighter = shop.scene().find("bone_player");
    ASSERT_NE(fighter, nullptr);
    EXPECT_EQ(fighter->get<Player_contr>().dagger_num, 5);
    EXPECT_EQ(fighter->get<Player_contr>().helmet_num, 5);
}

TEST(ShopCatalogue, LoadingTheStoredEquipment) {
    struct Case {
        const char* stored;  // under "e_dagger"; null: none
        int before, after;
    };
    const std::vector<Case> cases = {
        {nullptr, 3, 3},          // absent: unchanged
        {"no such item", 3, 3},   // matching no key: unchanged
        {"dagger_17", 3, 17},
        {"dagger_00", 3, 0},
    };
    Shop shop;
    names_prices& c = shop.catalogue();
    // The cases share one shop, so each sets both the stored entry and the dagger worn before
    // loading. Starting from 3 tells "unchanged" apart from a fall back to item 0.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stored ? k.stored : "absent");
        if (k.stored)
            shop.app->store().set_string("e_dagger", k.stored);
        else
            shop.app->store().remove("e_dagger");
        shop.trans().Change_dagger(k.before);
        c.Load_inventory();
        EXPECT_EQ(shop.trans().dagger, k.after);
    }
    // Were two keys the same, the last one would win.
    c.dagger_keys[9] = c.dagger_keys[4];
    // The key now stands at 4 and at 9. Getting 9 shows that the search runs on past its first
    // match.
    shop.app->store().set_string("e_dagger", c.dagger_keys[4]);
    c.Load_inventory();
    EXPECT_EQ(shop.trans().dagger, 9);
}

TEST(ShopCatalogue, ALanguageChoiceRenamesTheItemsOnTheCardsShownNext) {
    Shop shop;
    shop.open_shop();
    // The reference is used until the end of the test, so switching tabs must hide and show the
    // same card, not build a new one.
    ew::Label& name = shop.card_object(Item_kind::sword, 1).find_child("Name")->get<ew::Label>();
    // A copy, since the label's own text changes later.
    const std::string english = name.text;
    EXPECT_EQ(english, shop.lang().s_simple_name);
    shop.click("Menu/More/Items/Language");
    shop.click("select_lang_tbl/Table/Body/Choices/Deutsch");
    const std::string german = shop.lang().s_simple_name;
    // If both languages used the same word, the checks below could not tell a renamed card from a
    // stale one.
    ASSERT_NE(german, english);
    EXPECT_EQ(shop.catalogue().sword_names[1], german);
    EXPECT_EQ(name.text, english) << "a card shown meanwhile keeps its text until it is shown again";
    // Leaving the swords page and returning is what shows the card again and makes it take the new
    // name.
    shop.click("daggers_tab");
    shop.click("swords_tab");
    EXPECT_EQ(name.text, german);
}

}  // namespace
