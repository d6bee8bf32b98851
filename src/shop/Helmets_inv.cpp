/*
 * Supplies the helmet picture, name and statistic lines for a card, as the step
 * Item_card::Set_data leaves to each kind.
 */
#include "shop/Helmets_inv.hpp"

#include "combat/weapon_skins_man.hpp"
#include "localisation/Start_sc_lang.hpp"

void Helmets_inv::Fill_item(const weapon_skins_man& arsenal, const Start_sc_lang& words, std::size_t n) {
    if (ew::Image* p = helmet_sprite.get(); p && n < arsenal.helmets.size()) {
        p->sprite = arsenal.helmets[n];
        // Alpha is written both ways, so a refill with a real sprite shows an image hidden
        // earlier.
        p->color.a = p->sprite.path.empty() ? 0.0f : 1.0f;  // item 0 of a kind may have none
    }
    const auto& names = catalogue()->names(item_kind());
    if (ew::Label* t = helmet_name.get(); t && n < names.size()) t->text = names[n];
    if (ew::Label* t = armor_txt.get()) t->text = line(words.armor, ":", arsenal.helmet_armor_mas[n]);
    if (ew::Label* t = weight_txt.get()) t->text = line(words.weight, ": ", weapon_skins_man::helmet_stred_st[n]);
}
