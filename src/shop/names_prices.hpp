#pragma once
// The shop's catalogue on the start scene's "Logic": each kind's item names in the current
// language, prices, item keys and what the player owns; buying and equipping for the item
// cards; the stored equipment put into the cross-scene state for the battle.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

class Start_sc_lang;
class fill_inv;
class transfer_items;
class player_armor_show;

// The four kinds of items the shop sells.
enum class Item_kind { sword, dagger, helmet, armor };

class names_prices : public ew::Component {
public:
    ew::Ref<Start_sc_lang> lang;
    ew::Ref<fill_inv> fill_scr;
    ew::Ref<transfer_items> trans_scr;
    ew::Ref<player_armor_show> show_inv_scr;
    ew::Ref<ew::SceneObject> no_money_msg;  // shown when the gold does not reach a price
    std::vector<std::string> sword_names;
    std::vector<int> sword_prices;
    std::vector<std::string> dagger_names;
    std::vector<int> dagger_prices;
    std::vector<std::string> helmets_names;
    std::vector<int> helmet_prices;
    std::vector<std::string> armor_names;
    std::vector<int> armor_prices;
    std::vector<bool> swords_bought;
    std::vector<bool> daggers_bought;
    std::vector<bool> helmets_bought;
    std::vector<bool> armor_bought;
    std::array<std::string, 24> sword_keys;
    std::array<std::string, 18> dagger_keys;
    std::array<std::string, 13> helmet_keys;
    std::array<std::string, 13> armor_keys;

    // Short of gold: the no-money panel and nothing else. Otherwise the item is stored as owned,
    // then the gold is taken, and the kind's cards are refreshed.
    void Buy_sword(int i) { Buy(Item_kind::sword, i); }
    void Buy_dagger(int i) { Buy(Item_kind::dagger, i); }
    void Buy_helmet(int i) { Buy(Item_kind::helmet, i); }
    void Buy_armor(int i) { Buy(Item_kind::armor, i); }
    // An owned item becomes the equipped one of its kind, held for the battle and stored as its
    // key; the kind's cards and the preview follow. An item not owned is refused.
    void Equip_sword(int i) { Equip(Item_kind::sword, i); }
    void Equip_dagger(int i) { Equip(Item_kind::dagger, i); }
    void Equip_helmet(int i) { Equip(Item_kind::helmet, i); }
    void Equip_armor(int i) { Equip(Item_kind::armor, i); }
    void Buy(Item_kind kind, int i);
    void Equip(Item_kind kind, int i);
    // The stored equipment into the cross-scene state, in the order sword, dagger, armour,
    // helmet; a stored key that matches no item leaves that kind as it is.
    void Load_inventory();
    // The four name lists again from the current language (after a language change).
    void Reset_names();

    // --- by kind, for the cards ---
    const std::vector<std::string>& names(Item_kind kind) const;
    const std::vector<int>& prices(Item_kind kind) const;
    const std::vector<bool>& bought(Item_kind kind) const;
    bool owns(Item_kind kind, int i) const;
    int equipped(Item_kind kind) const;  // from the cross-scene state

    // Names, ownership and cards of each kind, then the stored equipment.
    void start() override;
    const char* kind() const override { return "names_prices"; }
    void dump(ew::DumpWriter& out) const override;

private:
    void Build_names(Item_kind kind);
    void Build_bought(Item_kind kind);
    std::vector<std::string>& names_of(Item_kind kind);
    std::vector<bool>& bought_of(Item_kind kind);
    std::span<const std::string> keys_of(Item_kind kind) const;
    bool in_range(Item_kind kind, int i, const char* what) const;
};
