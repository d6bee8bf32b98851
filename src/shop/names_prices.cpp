/*
 * Ties the shop's lists together by item index: an item's name, price, store key and owned flag
 * share one position within its kind. At start each kind gets its names, then its owned flags,
 * then its cards, and the stored equipment is loaded last. Buying and equipping first pass a range
 * check, then change the store and the cross-scene state, and finally refresh that kind's cards.
 * Owned flags are rebuilt from the store after a purchase instead of being edited in place. Small
 * switches map a kind to its list, so the rest is written once for the four kinds.
 */
#include "shop/names_prices.hpp"

#include "localisation/Start_sc_lang.hpp"
#include "persistence/settings_keys.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/app/app.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "shop/fill_inv.hpp"
#include "shop/player_armor_show.hpp"

namespace keys = settings_keys;

namespace {

using Name = std::string Start_sc_lang::*;
using S = Start_sc_lang;

// The language fields that name each item, by item index. Helmet 0 and armour 0 are "no
// helmet" and "no armour".
constexpr std::array<Name, 24> kSwordNames{
    &S::s_rusty_name,  &S::s_simple_name, &S::s_nordic_name, &S::s_falsh_name,       &S::s_chin_name,
    &S::s_serg_name,   &S::s_curv_name,   &S::s_rapier_name, &S::s_sabre_name,       &S::s_knight_name,
    &S::s_kat_name,    &S::s_rapier_of_name, &S::s_heavy_name, &S::s_esp_name,       &S::s_ork_name,
    &S::s_elf_name,    &S::s_baron_name,  &S::s_dark_name,   &S::s_death_name,       &S::s_doom_name,
    &S::s_demon_name,  &S::s_light_name,  &S::s_l_saber_gr_name, &S::s_l_saber_red_name};
// Not the order the language loader tries them in: axe before shuriken, the decorated dagger
// before the orcish and the elven one.
constexpr std::array<Name, 18> kDaggerNames{
    &S::d_knife_name, &S::d_b_knife_name, &S::d_curv_name, &S::d_sold_name,   &S::d_of_name,    &S::d_velm_name,
    &S::d_stilet_name, &S::d_axe_name,    &S::d_surik_name, &S::d_h_axe_name, &S::d_knight_name, &S::d_dec_name,
    &S::d_ork_name,   &S::d_elf_name,     &S::d_gold_name, &S::d_run_name,    &S::d_dark_name,  &S::d_flame_name};
// The position here is the item index, so the order has to match helmet_keys, helmet_prices and
// the arsenal's helmet pictures. Moving one entry alone would put the wrong name on a card.
constexpr std::array<Name, 13> kHelmetNames{
    &S::none,         &S::h_band_name, &S::h_leather_name, &S::h_serg_name,   &S::h_elf_name,  &S::h_legion_name,
    &S::h_offic_name, &S::h_sam_name,  &S::h_baron_name,   &S::h_crus_name,   &S::h_shadow_name, &S::h_lord_name,
    &S::h_dem_name};
constexpr std::array<Name, 13> kArmorNames{
    &S::none,          &S::ar_kimono_name, &S::ar_leather_name, &S::ar_serg_name,   &S::ar_elf_name,
    &S::ar_legion_name, &S::ar_offic_name, &S::ar_sam_name,     &S::ar_chain_name,  &S::ar_crus_name,
    &S::ar_shadow_name, &S::ar_lord_name,  &S::ar_demon_name};

// The tables differ in length, so they are handed out as spans. Build_names makes one name per
// entry, which fixes the number of items of the kind: 24 swords, 18 daggers, 13 helmets and 13
// armours.
std::span<const Name> name_fields(Item_kind kind) {
    switch (kind) {
        case Item_kind::sword: return kSwordNames;
        case Item_kind::dagger: return kDaggerNames;
        case Item_kind::helmet: return kHelmetNames;
        case Item_kind::armor: return kArmorNames;
    }
    return {};
}

// The store key under which the equipped item of a kind is remembered; its value is that item's
// own key, not its index.
const keys::StringKey& equipped_key(Item_kind kind) {
    switch (kind) {
        case Item_kind::sword: return keys::e_sword;
        case Item_kind::dagger: return keys::e_dagger;
        case Item_kind::helmet: return keys::e_helmet;
        case Item_kind::armor: break;
    }
    return keys::e_armor;
}

const char* kind_name(Item_kind kind) {
    switch (kind) {
        case Item_kind::sword: return "sword";
        case Item_kind::dagger: return "dagger";
        case Item_kind::helmet: return "helmet";
        case Item_kind::armor: break;
    }
    return "armour";
}

constexpr std::array<Item_kind, 4> kKinds{Item_kind::sword, Item_kind::dagger, Item_kind::helmet, Item_kind::armor};

}  // namespace

void names_prices::start() {
    for (Item_kind k : kKinds) {
        // The names must come first: Build_bought stops at the length of the name list, and Spawn
        // takes its card count from it. With an empty list only item 0 would be marked as owned
        // and no card would be made.
        Build_names(k);
        Build_bought(k);
        if (fill_inv* f = fill_scr.get()) f->Spawn(k, static_cast<int>(names(k).size()));
    }
    Load_inventory();
}

// --- lists ---

void names_prices::Build_names(Item_kind kind) {
    std::vector<std::string>& out = names_of(kind);
    out.clear();
    const Start_sc_lang* l = lang.get();
    // Without a language object the entries are empty strings, but the list keeps its full length,
    // so indices, owned flags and the card count still hold.
    for (Name field : name_fields(kind)) out.push_back(l ? l->*field : std::string());
}

// Only the name lists are rebuilt; ownership and the existing cards are not touched here.
void names_prices::Reset_names() {
    for (Item_kind k : kKinds) Build_names(k);
}

void names_prices::Build_bought(Item_kind kind) {
    std::vector<bool>& out = bought_of(kind);
    out.clear();
    out.push_back(true);  // the starter weapons, no helmet and no armour
    const auto keys_k = keys_of(kind);
    const auto& store = app().store();
    // An item counts as owned when its key exists in the store, whatever value it holds. The loop
    // starts at 1 because item 0 was added above, so 24 sword names and 24 keys give 1 + 23 = 24
    // flags.
    for (std::size_t k = 1; k < names(kind).size() && k < keys_k.size(); ++k) out.push_back(store.has(keys_k[k]));
}

// --- the two shop actions ---

bool names_prices::in_range(Item_kind kind, int i, const char* what) const {
    // The negative test comes before the casts, since -1 as a size_t would become a huge number.
    // The index must fit the names, prices and keys alike, because Buy reads both a price and a
    // key with it.
    if (i >= 0 && static_cast<std::size_t>(i) < names(kind).size() && static_cast<std::size_t>(i) < prices(kind).size() &&
        static_cast<std::size_t>(i) < keys_of(kind).size())
        return true;
    ew::log_error(std::string("shop: ") + what + " of " + kind_name(kind) + " " + std::to_string(i) +
                  ", which the catalogue does not have");
    return false;
}

void names_prices::Buy(Item_kind kind, int i) {
    transfer_items* trans = trans_scr.get();
    if (!trans || !in_range(kind, i, "a purchase")) return;
    const int price = prices(kind)[static_cast<std::size_t>(i)];
    // Gold equal to the price is enough: with 8 gold an item at 8 can be bought and leaves 0,
    // while 7 gold opens the panel and changes nothing.
    if (trans->gold < price) {
        if (ew::SceneObject* panel = no_money_msg.get()) panel->set_active(true);
        return;
    }
    {
        // The item and its gold in one commit: a crash neither takes gold for nothing nor gives
        // the item away.
        ew::SettingsStore::Together together(app().store());
        // The inner block ends the grouping before the flags are rebuilt and the cards refreshed,
        // so only these two changes belong to it.
        app().store().set_string(keys_of(kind)[static_cast<std::size_t>(i)], keys::item_bought);
        trans->Change_gold(-price);
    }
    // The flags have to be rebuilt before Reset, so that the buttons are set with the new item
    // already owned.
    Build_bought(kind);
    if (fill_inv* f = fill_scr.get()) f->Reset(kind);
}

void names_prices::Equip(Item_kind kind, int i) {
    transfer_items* trans = trans_scr.get();
    if (!trans || !in_range(kind, i, "equipping")) return;
    // This reads the flags that Buy rebuilds, so an item can be equipped directly after its
    // purchase. Item 0 passes once the flags are built, which is how a helmet or armour is taken
    // off.
    if (!owns(kind, i)) {
        ew::log_warn(std::string("shop: ") + kind_name(kind) + " " + std::to_string(i) + " is not owned; not equipped");
        return;
    }
    switch (kind) {
        case Item_kind::sword: trans->Change_sword(i); break;
        case Item_kind::dagger: trans->Change_dagger(i); break;
        case Item_kind::helmet: trans->Change_helmet(i); break;
        case Item_kind::armor: trans->Change_armor(i); break;
    }
    // The item's key is stored, not its number, so Load_inventory has to search the keys to get
    // the index back.
    keys::set(app().store(), equipped_key(kind), keys_of(kind)[static_cast<std::size_t>(i)]);
    if (fill_inv* f = fill_scr.get()) f->Reset(kind);
    // The preview reads the equipped indices from the cross-scene state, so it is redrawn only
    // after the Change call above.
    if (player_armor_show* show = show_inv_scr.get()) show->Show_looks();
}

// Turns each stored item key back into an index and hands it to the cross-scene state. It calls
// the Change methods directly instead of Equip, so it refreshes no cards or preview itself.
void names_prices::Load_inventory() {
    transfer_items* trans = trans_scr.get();
    if (!trans) return;
    const auto& store = app().store();
    for (Item_kind kind : {Item_kind::sword, Item_kind::dagger, Item_kind::armor, Item_kind::helmet}) {
        const keys::StringKey& key = equipped_key(kind);
        // With nothing stored for a kind, its current index in the cross-scene state stays.
        if (!keys::has(store, key)) continue;
        const std::string stored = keys::get(store, key);
        const auto keys_k = keys_of(kind);
        // For example, a stored value equal to sword_keys[3] leads to Change_sword(3). The scan
        // does not stop at a match, so if two items shared a key the later one would win.
        for (std::size_t k = 0; k < keys_k.size(); ++k) {
            if (keys_k[k] != stored) continue;
            const int index = static_cast<int>(k);
            switch (kind) {
                case Item_kind::sword: trans->Change_sword(index); break;
                case Item_kind::dagger: trans->Change_dagger(index); break;
                case Item_kind::helmet: trans->Change_helmet(index); break;
                case Item_kind::armor: trans->Change_armor(index); break;
            }
        }
    }
}

// --- by kind ---

const std::vector<std::string>& names_prices::names(Item_kind kind) const {
    // The cast lets the const getter share the switch in names_of, which only picks a member and
    // changes nothing; the caller still gets a const reference.
    return const_cast<names_prices*>(this)->names_of(kind);
}

std::vector<std::string>& names_prices::names_of(Item_kind kind) {
    switch (kind) {
        case Item_kind::sword: return sword_names;
        case Item_kind::dagger: return dagger_names;
        case Item_kind::helmet: return helmets_names;
        case Item_kind::armor: break;
    }
    return armor_names;
}

const std::vector<int>& names_prices::prices(Item_kind kind) const {
    switch (kind) {
        case Item_kind::sword: return sword_prices;
        case Item_kind::dagger: return dagger_prices;
        case Item_kind::helmet: return helmet_prices;
        case Item_kind::armor: break;
    }
    return armor_prices;
}

const std::vector<bool>& names_prices::bought(Item_kind kind) const {
    return const_cast<names_prices*>(this)->bought_of(kind);
}

std::vector<bool>& names_prices::bought_of(Item_kind kind) {
    switch (kind) {
        case Item_kind::sword: return swords_bought;
        case Item_kind::dagger: return daggers_bought;
        case Item_kind::helmet: return helmets_bought;
        case Item_kind::armor: break;
    }
    return armor_bought;
}

std::span<const std::string> names_prices::keys_of(Item_kind kind) const {
    switch (kind) {
        case Item_kind::sword: return sword_keys;
        case Item_kind::dagger: return dagger_keys;
        case Item_kind::helmet: return helmet_keys;
        case Item_kind::armor: break;
    }
    return armor_keys;
}

// Any index outside the list counts as not owned, which includes every index before start has
// built the flags.
bool names_prices::owns(Item_kind kind, int i) const {
    const auto& b = bought(kind);
    return i >= 0 && static_cast<std::size_t>(i) < b.size() && b[static_cast<std::size_t>(i)];
}

int names_prices::equipped(Item_kind kind) const {
    const transfer_items* trans = trans_scr.get();
    // Without the cross-scene state each kind reports item 0 as equipped.
    if (!trans) return 0;
    switch (kind) {
        case Item_kind::sword: return trans->sword;
        case Item_kind::dagger: return trans->dagger;
        case Item_kind::helmet: return trans->helmet;
        case Item_kind::armor: break;
    }
    return trans->armor;
}

void names_prices::dump(ew::DumpWriter& out) const {
    // Each true flag adds 1. Item 0 is included, so a player who has bought nothing shows 1 for
    // each kind after start.
    auto owned = [](const std::vector<bool>& b) {
        int n = 0;
        for (bool x : b) n += x;
        return n;
    };
    out.field("swords_owned", owned(swords_bought));
    out.field("daggers_owned", owned(daggers_bought));
    out.field("helmets_owned", owned(helmets_bought));
    out.field("armors_owned", owned(armor_bought));
}
