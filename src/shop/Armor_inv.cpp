/*
 * Fills the armour part of a shop card. Item_card::Set_data calls it with a number already checked
 * against the name list, and writes the price itself afterwards.
 */
#include "shop/Armor_inv.hpp"

#include "combat/weapon_skins_man.hpp"
#include "localisation/Start_sc_lang.hpp"

void Armor_inv::Fill_item(const weapon_skins_man& arsenal, const Start_sc_lang& words, std::size_t n) {
    if (ew::Image* p = armor_sprite.get(); p && n < arsenal.armor.size()) {
        p->sprite = arsenal.armor[n];
        p->color.a = p->sprite.path.empty() ? 0.0f : 1.0f;  // item 0 of a kind may have none
    }
    // Set_data has already returned if the catalogue is null, so it is dereferenced unchecked.
    const auto& names = catalogue()->names(item_kind());
    if (ew::Label* t = armor_name.get(); t && n < names.size()) t->text = names[n];
    if (ew::Label* t = armor_txt.get()) t->text = line(words.armor, ":", arsenal.plate_armor_mas[n]);
    if (ew::Label* t = weight_txt.get()) t->text = line(words.weight, ": ", weapon_skins_man::armor_stred_st[n]);
}
