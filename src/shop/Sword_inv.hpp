#pragma once
// A sword's card: picture, name, damage, armour piercing, stamina a blow and price.
#include "platform/render/sprite.hpp"
#include "shop/Item_card.hpp"

class Sword_inv : public Item_card {
public:
    ew::Ref<ew::Image> sword_sprite;
    ew::Ref<ew::Label> sword_name;
    ew::Ref<ew::Label> damage_txt, pierce_txt, stamina_txt;

    Item_kind item_kind() const override { return Item_kind::sword; }
    const char* kind() const override { return "Sword_inv"; }

protected:
    void Fill_item(const weapon_skins_man& arsenal, const Start_sc_lang& words, std::size_t n) override;
};
