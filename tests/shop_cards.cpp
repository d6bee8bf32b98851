// The shop screen's item cards in the real start scene: buttons and check marks from ownership
// and equipment, the refresh of one kind only, the card lines, the factory numbering cards
// under a shown list, closing on another tab, the preview's helmet 5, the card texts kept inside
// their card in every language, and the floating gold text drawn over the shop, under its gold.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/scene_object.hpp"
#include "platform/render/sprite_slot.hpp"
#include "shop/fill_inv.hpp"
#include "shop/player_armor_show.hpp"
#include "shop/prices.hpp"
#include "shop_stage.hpp"

using shop_stage::Shop;

namespace {

// Drives the start scene's shop through a Shop fixture, made afresh for each test and often seeded
// with gold, owned items or a language in the settings store. The tests act by clicking paths or
// by calling cards, catalogue and equipment state directly, then read back which buttons show,
// what the labels say and where rectangles lie. A page has to be visited or opened before its
// cards are examined, and paths to hidden objects are not found by a search of the scene. This
// table of kinds and counts drives the loops that cover every card.
struct Kind {
    Item_kind kind;
    int count;
};
// Items of a kind are numbered from 0 to count - 1, so swords run from 0 to 23, and the four kinds
// make 68 cards. A count left too low here leaves the last cards untested without failing
// anything.
const std::vector<Kind> kKinds = {
    {Item_kind::sword, 24}, {Item_kind::dagger, 18}, {Item_kind::helmet, 13}, {Item_kind::armor, 13}};

// Item 0 of each kind is owned and worn from the start, so it carries the check mark and no Buy
// button; every other item is the reverse. Equip is hidden on both sorts, for the two different
// reasons given in the message.
TEST(ShopCards, AFreshStoreOffersEveryItemButTheFirstWhichIsWorn) {
    Shop shop;
    shop.visit_every_page();
    for (const Kind& k : kKinds)
        for (int i = 0; i < k.count; ++i) {
            SCOPED_TRACE(std::string(shop_stage::card_prefix(k.kind)) + std::to_string(i));
            EXPECT_EQ(shop.card(k.kind, i).num, i);
            EXPECT_EQ(shop.shows(k.kind, i, "Buy"), i != 0);
            EXPECT_EQ(shop.shows(k.kind, i, "Check"), i == 0);
            EXPECT_FALSE(shop.shows(k.kind, i, "Equip")) << "worn, or not owned";
        }
}

// The dagger cards serve as the probe. Dagger 4 is owned and becomes worn without its cards being
// told, so they go on showing the check on 0 and Equip on 4. A sword purchase that refreshed all
// kinds would swap both.
TEST(ShopCards, ABuyRefreshesOnlyItsKindAndOffersTheEquipButton) {
    Shop shop([](ew::SettingsStore& s) {
        s.set_int("gold", 5000);
        s.set_string("dagger_04", "bought");
    });
    shop.visit_every_page();
    // Dagger 4 is worn behind the cards' back: only a dagger refresh would show it.
    shop.trans().Change_dagger(4);
    // Buying makes the sword owned but not worn, which is why Buy gives way to Equip and not to
    // the check mark.
    shop.card(Item_kind::sword, 3).Buy();
    EXPECT_FALSE(shop.shows(Item_kind::sword, 3, "Buy"));
    EXPECT_TRUE(shop.shows(Item_kind::sword, 3, "Equip"));
    EXPECT_TRUE(shop.shows(Item_kind::dagger, 0, "Check")) << "the dagger cards were refreshed by a sword purchase";
    EXPECT_TRUE(shop.shows(Item_kind::dagger, 4, "Equip"));

    // Equipping has to refresh the card losing the item as well as the one gaining it: sword 0
    // drops its check and, being still owned, offers Equip again.
    shop.click("sword_3/Equip");
    EXPECT_EQ(shop.trans().sword, 3);
    EXPECT_TRUE(shop.shows(Item_kind::sword, 3, "Check"));
    EXPECT_FALSE(shop.shows(Item_kind::sword, 0, "Check"));
    EXPECT_TRUE(shop.shows(Item_kind::sword, 0, "Equip"));
}

TEST(ShopCards, EquippingMovesTheCheckMark) {
    Shop shop([](ew::SettingsStore& s) { s.set_string("dagger_04", "bought"); });
    shop.visit_every_page();
    // The dagger page must be opened first, since a click on a button of a hidden page would not
    // find it.
    shop.click("daggers_tab");
    shop.click("dagger_4/Equip");
    EXPECT_TRUE(shop.shows(Item_kind::dagger, 4, "Check"));
    EXPECT_FALSE(shop.shows(Item_kind::dagger, 4, "Equip"));
    EXPECT_FALSE(shop.shows(Item_kind::dagger, 0, "Check"));
    EXPECT_TRUE(shop.shows(Item_kind::dagger, 0, "Equip"));
}

// Two separate barriers are tested: the button is hidden, and Equip itself refuses an item that is
// not owned, leaving sword 0 worn.
TEST(ShopCards, TheEquipButtonOfAnItemNotOwnedCannotBeReached) {
    Shop shop;
    shop.open_shop();
    EXPECT_EQ(shop.scene().find("sword_6/Equip"), nullptr) << "hidden, so neither focus nor a script's tap finds it";
    shop.card(Item_kind::sword, 6).Equip();  // and were it pressed anyway
    EXPECT_EQ(shop.trans().sword, 0);
    EXPECT_TRUE(shop.shows(Item_kind::sword, 0, "Check"));
}

// The line may be a path below the card, such as "Buy/Label". It must name an existing label, as
// the lookup is used without a null check.
std::string text(Shop& shop, Item_kind kind, int i, const char* line) {
    return shop.card_object(kind, i).find_child(line)->get<ew::Label>().text;
}

// Expected texts are built from the loaded language's own words, so only numbers and separators
// are fixed here. The separators differ on purpose of the check: sword 5 reads its damage with
// ":45", but its stamina with ": 30", a space after the colon.
TEST(ShopCards, TheLinesOfEachKindAndTheirSeparators) {
    Shop shop;
    shop.visit_every_page();
    const Start_sc_lang& l = shop.lang();
    struct Case {
        Item_kind kind;
        int item;
        std::vector<std::string> lines;  // Line 1.., then the price
    };
    const std::vector<Case> cases = {
        // Sword 5: damage 45, piercing 30, 30 stamina a blow.
        {Item_kind::sword, 5, {l.damage + ":45", l.armor_piercing + ":30", l.stamina_price + ": 30"}},
        // Dagger 8: damage 45, piercing 25, back in hand after 4 s.
        {Item_kind::dagger, 8, {l.damage + ":45", l.armor_piercing + ":25", l.rech_time + ":4"}},
        {Item_kind::helmet, 5, {l.armor + ":35", l.weight + ": 25"}},
        {Item_kind::armor, 9, {l.armor + ":95", l.weight + ": 40"}},
    };
    // Runs parallel to the cases by index, so the two lists must be reordered together. Prices
    // come from the shop's tables, while the statistics above are literal and need updating when
    // an item is rebalanced.
    const std::vector<int> prices = {shop_prices::swords[5], shop_prices::daggers[8], shop_prices::helmets[5],
                                     shop_prices::armours[9]};
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const Case& k = cases[c];
        SCOPED_TRACE(std::string(shop_stage::card_prefix(k.kind)) + std::to_string(k.item));
        for (std::size_t i = 0; i < k.lines.size(); ++i)
            EXPECT_EQ(text(shop, k.kind, k.item, ("Line " + std::to_string(i + 1)).c_str()), k.lines[i]);
        EXPECT_EQ(text(shop, k.kind, k.item, "Price"), l.price + ":" + std::to_string(prices[c]));
        EXPECT_EQ(text(shop, k.kind, k.item, "Name"), shop.catalogue().names(k.kind)[static_cast<std::size_t>(k.item)]);
        EXPECT_EQ(text(shop, k.kind, k.item, "Buy/Label"), l.buy_txt);
    }
}

TEST(ShopCards, CardsMadeUnderAShownListEachShowTheirOwnItem) {
    Shop shop;
    shop.open_shop();
    // A second sword list that is on screen while its cards are made.
    ew::SceneObject& page = shop.object("Pages/swords");
    // Hanging the list under the open swords page makes it active before any card exists. A card
    // that filled itself in before receiving its number could not show the right name and Buy
    // state for 0, 1 and 2.
    ew::SceneObject& list = shop.scene().create("probe_list", &page);
    list.add<ew::ScrollList>();
    fill_inv& factory = shop.object("inventory").get<fill_inv>();
    // Redirecting the factory's target puts the new cards in the empty probe list, so exactly
    // three children are expected there.
    factory.spawn_pos = list;
    factory.Spawn_sword_tbl(3);
    ASSERT_EQ(list.children().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        ew::SceneObject& card = *list.children()[static_cast<std::size_t>(i)];
        EXPECT_EQ(card.get<Item_card>().num, i);
        EXPECT_EQ(card.find_child("Name")->get<ew::Label>().text, shop.catalogue().sword_names[static_cast<std::size_t>(i)]);
        EXPECT_EQ(card.find_child("Buy")->active_self(), i != 0);
    }
}

// Both ways of closing are tried, each on a new Shop so that the first pass cannot influence the
// second.
TEST(ShopCards, ClosingOnTheHelmetPageReopensOnTheSwords) {
    for (const char* close : {"inventory/Table/close_inv_btn", "inventory/Table/Close"}) {
        SCOPED_TRACE(close);
        Shop shop;
        shop.open_shop();
        shop.click("helmets_tab");
        EXPECT_TRUE(shop.object("Pages/helmets").active_self());
        EXPECT_FALSE(shop.object("Pages/swords").active_self());
        shop.click(close);
        EXPECT_FALSE(shop.object("inventory").active_self());
        shop.open_shop();
        // A page's own flag can be set while the inventory above it is closed, so the hierarchy is
        // checked here to prove that the swords are really on screen.
        EXPECT_TRUE(shop.object("Pages/swords").active_in_hierarchy());
        for (const char* other : {"daggers", "helmets", "armor"}) EXPECT_FALSE(shop.object(std::string("Pages/") + other).active_self()) << other;
    }
}

TEST(ShopCards, ThePreviewWearsTheEquippedItemsAndShiftsHelmetFive) {
    Shop shop([](ew::SettingsStore& s) {
        s.set_string("helmet_05", "bought");
        s.set_string("helmet_07", "bought");
        s.set_string("sword_02", "bought");
    });
    shop.open_shop();
    player_armor_show& show = *shop.scene().find_component<player_armor_show>();
    ew::SpriteSlot& helmet = *show.helmet_sprite;
    EXPECT_EQ(helmet.sprite.path, "") << "no helmet";
    shop.catalogue().Equip_helmet(5);
    EXPECT_EQ(helmet.sprite.path, "sprites/equipment/helmets/helmet_05.svg");
    EXPECT_FLOAT_EQ(helmet.object().transform.local_position.x, 0.35f);
    // Helmet 7 follows 5 to show that the 0.35 shift is undone and does not stay on the shared
    // sprite slot.
    shop.catalogue().Equip_helmet(7);
    EXPECT_FLOAT_EQ(helmet.object().transform.local_position.x, 0.0f);
    shop.catalogue().Equip_sword(2);
    EXPECT_EQ(show.sword_sprite->sprite.path, "sprites/equipment/swords/sword_02.svg");
    EXPECT_EQ(show.dagger_sprite->sprite.path, "sprites/equipment/daggers/dagger_00.svg");
}

bool inside(const ew::Rect& inner, const ew::Rect& outer) {
    // Half a unit absorbs rounding in the layout: with a card's right edge at 300, a text ending
    // at 300.4 passes and one ending at 301 fails.
    constexpr float kSlack = 0.5f;
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.w <= outer.x + outer.w + kSlack && inner.y + inner.h <= outer.y + outer.h + kSlack;
}

// Comparisons are strict, so rectangles that merely touch do not overlap: one ending at x 50 and
// another starting at 50 give false.
bool overlap(const ew::Rect& a, const ew::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A long name ("Sergeant's Sword", "Feldwebelschwert") ran past its card: the texts' rectangles
// were wider than the card, so shrinking to them did not help. The texts shrink to their
// rectangles, so whatever the language, rectangles inside the card keep the texts inside it.
TEST(ShopCards, EveryCardTextLiesInsideItsCardAndThePriceClearsTheButtons) {
    Shop shop;
    shop.open_shop();
    for (const Kind& k : kKinds) {
        // The tab names are plural except for "armor_tab", so they cannot be formed from the card
        // prefix by one rule.
        shop.click(std::string(k.kind == Item_kind::sword    ? "swords"
                               : k.kind == Item_kind::dagger ? "daggers"
                               : k.kind == Item_kind::helmet ? "helmets"
                                                             : "armor") + "_tab");
        for (int i = 0; i < k.count; ++i) {
            SCOPED_TRACE(std::string(shop_stage::card_prefix(k.kind)) + std::to_string(i));
            ew::SceneObject& card = shop.card_object(k.kind, i);
            const ew::Rect box = card.get<ew::UiRect>().rect;
            // Rectangles that were never laid out could satisfy the checks below by accident; a
            // positive width shows that this page has been through layout.
            ASSERT_GT(box.w, 0) << "laid out";
            // Only direct children holding a label are measured; captions inside the buttons are
            // not reached by this loop.
            for (ew::SceneObject* part : card.children()) {
                if (!part->try_get<ew::Label>()) continue;
                EXPECT_TRUE(inside(part->get<ew::UiRect>().rect, box)) << part->name;
            }
            // The price is tested against both buttons on each card, whichever is showing, because
            // ownership later swaps one for the other.
            const ew::Rect price = card.find_child("Price")->get<ew::UiRect>().rect;
            EXPECT_FALSE(overlap(price, card.find_child("Buy")->get<ew::UiRect>().rect));
            EXPECT_FALSE(overlap(price, card.find_child("Equip")->get<ew::UiRect>().rect));
        }
    }
}

// The gold change of a purchase floated behind the shop, where no one saw it.
TEST(ShopCards, TheFloatingGoldTextOfAPurchaseIsDrawnOverTheShop) {
    Shop shop([](ew::SettingsStore& s) { s.set_int("gold", 100); });
    shop.open_shop();
    shop.click("sword_1/Buy");
    ew::SceneObject* text = shop.scene().find_any("gold_text");
    ASSERT_NE(text, nullptr) << "a purchase shows the change";
    // Drawn in tree order: compare the two branches under the canvas.
    auto branch = [](ew::SceneObject* o) {
        while (o->parent() && o->parent()->name != "Canvas") o = o->parent();
        return o;
    };
    // Drawing order can only be compared between siblings, so each object is first climbed to its
    // ancestor directly under the canvas.
    ew::SceneObject* shop_branch = branch(&shop.object("inventory"));
    const auto& order = shop_branch->parent()->children();
    const auto pos = [&order](ew::SceneObject* o) { return std::find(order.begin(), order.end(), o) - order.begin(); };
    // A later sibling is drawn on top, so the text's branch needs the larger position.
    EXPECT_GT(pos(branch(text)), pos(shop_branch)) << branch(text)->name;
}

// It started under the menu's gold, which the shop covers: it must start just under the gold
// the player is looking at, the shop's while the shop is open.
TEST(ShopCards, TheFloatingGoldTextStartsUnderTheGoldOnScreen) {
    Shop shop([](ew::SettingsStore& s) { s.set_int("gold", 100); });
    struct Case {
        const char* gold;  // the display it must start under
        bool shop_open;
    };
    // Order matters, as both cases share one Shop: the first opens it and buys, the second closes
    // it and changes the gold directly, with the menu's display then in view.
    for (const Case c : {Case{"inventory/Table/Gold", true}, Case{"Menu/Gold", false}}) {
        SCOPED_TRACE(c.gold);
        if (c.shop_open) {
            shop.open_shop();
            shop.click("sword_1/Buy");
        } else {
            shop.click("inventory/Table/Close");
            shop.trans().Change_gold(5);
            shop.app.frames(1);
        }
        ew::SceneObject* text = nullptr;
        // Texts already waiting for destruction are passed over, so an old one is not measured in
        // place of the new.
        for (ew::SceneObject* o : shop.scene().objects())
            if (o->name == "gold_text" && !o->pending_destroy()) text = o;
        ASSERT_NE(text, nullptr);
        const ew::Rect gold = shop.object(c.gold).get<ew::UiRect>().rect;
        const ew::Rect start = text->get<ew::UiRect>().rect;
        ASSERT_GT(gold.w, 0) << "laid out";
        EXPECT_NEAR(start.x, gold.x + 20, 1) << "at the gold's left";
        // Rectangles have y growing upwards, so y + h is the text's top edge. For a gold display
        // whose bottom is at 600 the top should be near 590, and 585 to 595 is accepted because
        // the text is already moving.
        EXPECT_NEAR(start.y + start.h, gold.y - 10, 5) << "just under it, rising over it";
        // Lets this text run its course, so that the next case does not find it beside its own.
        shop.app.seconds(2.1);
    }
}

TEST(ShopCards, TheShopsLabelsShowTheChosenLanguage) {
    Shop shop([](ew::SettingsStore& s) { s.set_int("lang", 3); });
    const auto de = testing_support::packaged_texts("DE");
    ASSERT_FALSE(de.empty());
    using S = Start_sc_lang;
    // Pairs a text key with the member that refers to the label. Four help buttons share one key,
    // so each reference is followed separately and a single unwired one is noticed.
    const std::vector<std::pair<const char*, ew::Ref<ew::Label> S::*>> labels = {
        {"close", &S::close_inv_btn},          {"no_money_txt", &S::no_money_txt},
        {"help_btn", &S::sword_help_btn_txt},  {"help_btn", &S::dagger_help_btn_txt},
        {"help_btn", &S::armor_help_btn_txt},  {"help_btn", &S::helemets_help_btn_txt},
    };
    // These labels are checked before the shop is opened, so the language must reach them while it
    // is still closed.
    for (const auto& [key, field] : labels) {
        ew::Label* l = (shop.lang().*field).get();
        ASSERT_NE(l, nullptr) << key << " is wired to no label";
        EXPECT_EQ(l->text, de.at(key)) << key;
    }
    shop.open_shop();
    EXPECT_EQ(shop.object("inventory/Table/Title").get<ew::Label>().text, de.at("inventory"));
    EXPECT_EQ(text(shop, Item_kind::sword, 1, "Equip/Label"), de.at("equip_txt"));
    // The help table's texts are read only after the click that opens it.
    shop.click("Pages/helmets/help_btn");
    EXPECT_EQ(shop.object("helmets_help_tbl/Table/Body/help_txt").get<ew::Label>().text, de.at("helmets_help_msg"));
    EXPECT_EQ(shop.object("helmets_help_tbl/Table/Body/Close/Label").get<ew::Label>().text, de.at("close"));
}

}  // namespace
