/*
 * Fills a dagger's card from the arsenal's dagger lists, all read at the same item index n; the
 * third figure is the recharge time, where a sword shows stamina.
 */
#include "shop/dagger_inv.hpp"

#include "combat/weapon_skins_man.hpp"
#include "localisation/Start_sc_lang.hpp"

void dagger_inv::Fill_item(const weapon_skins_man& arsenal, const Start_sc_lang& words, std::size_t n) {
    // With no picture at n, the image keeps its previous sprite and alpha.
    if (ew::Image* p = dagger_sprite.get(); p && n < arsenal.daggers.size()) {
        p->sprite = arsenal.daggers[n];
        p->color.a = p->sprite.path.empty() ? 0.0f : 1.0f;  // item 0 of a kind may have none
    }
    // Names come from the catalogue, so they follow its index order and language.
    const auto& names = catalogue()->names(item_kind());
    if (ew::Label* t = dagger_name.get(); t && n < names.size()) t->text = names[n];
    if (ew::Label* t = damage_txt.get()) t->text = line(words.damage, ":", arsenal.dagger_damage_mas[n]);
    if (ew::Label* t = pierce_txt.get()) t->text = line(words.armor_piercing, ":", arsenal.dagger_armor_p_mas[n]);
    if (ew::Label* t = rech_time_txt.get()) t->text = line(words.rech_time, ":", arsenal.dagger_rech_mas[n]);
}
