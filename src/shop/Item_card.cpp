/*
 * Runs the behaviour common to the shop cards. Waking looks up the scene's shared components, and
 * each activation then rewrites the texts and sets the buttons from them. Ownership and the
 * equipped number are not kept here: they are asked of the catalogue by kind and number, and Buy
 * and Equip pass the same pair back to it.
 */
#include "shop/Item_card.hpp"

#include "combat/weapon_skins_man.hpp"
#include "common/scene_names.hpp"
#include "localisation/Start_sc_lang.hpp"
#include "persistence/number_text.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/lookup.hpp"

void Item_card::awake() {
    weapon_params = ew::require<weapon_skins_man>(*this, scene_names::weapon_images);
    lang = ew::require<Start_sc_lang>(*this, scene_names::logic);
    names_price = ew::require<names_prices>(*this, scene_names::logic);
    trans_script = ew::require<transfer_items>(*this, scene_names::logic);
    button_sound = ew::require<ew::AudioSource>(*this, scene_names::button_sound);
}

void Item_card::on_enable() {
    Set_data();
    Set_buttons();
}

void Item_card::Buy() {
    if (names_prices* c = names_price.get()) c->Buy(item_kind(), num);
    if (ew::AudioSource* s = button_sound.get()) s->play();
}

void Item_card::Equip() {
    if (names_prices* c = names_price.get()) c->Equip(item_kind(), num);
    if (ew::AudioSource* s = button_sound.get()) s->play();
}

void Item_card::Set_buttons() {
    const names_prices* c = names_price.get();
    if (!c) return;  // not awake yet: it sets its buttons when it first becomes active
    const bool owned = c->owns(item_kind(), num);
    // The catalogue gives one equipped number per kind: if it is 3, card 3 gets the check mark and
    // an owned card 2 its equip button.
    const bool equipped = c->equipped(item_kind()) == num;
    if (ew::SceneObject* b = buy_button.get()) b->set_active(!owned);
    if (ew::SceneObject* e = equip_btn.get()) e->set_active(owned && !equipped);
    if (ew::SceneObject* m = check_mark.get()) m->set_active(equipped);
}

void Item_card::Set_data() {
    const weapon_skins_man* arsenal = weapon_params.get();
    const Start_sc_lang* words = lang.get();
    const names_prices* c = names_price.get();
    // All three sources are needed; if one is null, the card keeps its present texts.
    if (!arsenal || !words || !c) return;
    const auto n = static_cast<std::size_t>(num);
    // A num of -1 has already been cast to a huge n, but the sign test rejects it first.
    if (num < 0 || n >= c->names(item_kind()).size()) return;  // the factory numbers within the list
    if (ew::Label* t = buy_btn_txt.get()) t->text = words->buy_txt;
    if (ew::Label* t = equip_btn_txt.get()) t->text = words->equip_txt;
    Fill_item(*arsenal, *words, n);
    const auto& prices = c->prices(item_kind());
    // Prices are a separate list from names, so n needs its own bound; past the end, the old price
    // text stays.
    if (ew::Label* t = price_txt.get(); t && n < prices.size())
        t->text = words->price + ":" + number_text::plain(prices[n]);
}

std::string Item_card::line(const std::string& word, const char* separator, float value) {
    return word + separator + number_text::general(value);
}

void Item_card::dump(ew::DumpWriter& out) const { out.field("num", num); }
