/*
 * Fills a sword's card from the arsenal's lists, all read at the same item index n, and labels
 * each figure with a word from the current language.
 */
#include "shop/Sword_inv.hpp"

#include "combat/weapon_skins_man.hpp"
#include "localisation/Start_sc_lang.hpp"

void Sword_inv::Fill_item(const weapon_skins_man& arsenal, const Start_sc_lang& words, std::size_t n) {
    // With no picture at n, the image keeps its previous sprite and alpha.
    if (ew::Image* p = sword_sprite.get(); p && n < arsenal.swords.size()) {
        p->sprite = arsenal.swords[n];
        // Alpha 0 hides the image where there is no sprite path.
        p->color.a = p->sprite.path.empty() ? 0.0f : 1.0f;  // item 0 of a kind may have none
    }
    const auto& names = catalogue()->names(item_kind());
    if (ew::Label* t = sword_name.get(); t && n < names.size()) t->text = names[n];
    if (ew::Label* t = damage_txt.get()) t->text = line(words.damage, ":", arsenal.sword_damage_mas[n]);
    if (ew::Label* t = pierce_txt.get()) t->text = line(words.armor_piercing, ":", arsenal.armor_pirc_mas[n]);
    if (ew::Label* t = stamina_txt.get()) t->text = line(words.stamina_price, ": ", weapon_skins_man::sword_at_st_price[n]);
}
