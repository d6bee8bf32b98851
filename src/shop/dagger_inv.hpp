#pragma once
// A dagger's card: picture, name, damage, armour piercing, recharge time and price.
#include "platform/render/sprite.hpp"
#include "shop/Item_card.hpp"

class dagger_inv : public Item_card {
public:
    ew::Ref<ew::Image> dagger_sprite;
    ew::Ref<ew::Label> dagger_name;
    ew::Ref<ew::Label> damage_txt, pierce_txt, rech_time_txt;

    Item_kind item_kind() const override { return Item_kind::dagger; }
    const char* kind() const override { return "dagger_inv"; }

protected:
    void Fill_item(const weapon_skins_man& arsenal, const Start_sc_lang& words, std::size_t n) override;
};
