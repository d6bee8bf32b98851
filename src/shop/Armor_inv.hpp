#pragma once
// An armour's card: picture, name, armour, weight (the stamina it costs) and price.
#include "platform/render/sprite.hpp"
#include "shop/Item_card.hpp"

class Armor_inv : public Item_card {
public:
    ew::Ref<ew::Image> armor_sprite;
    ew::Ref<ew::Label> armor_name;
    ew::Ref<ew::Label> armor_txt, weight_txt;

    Item_kind item_kind() const override { return Item_kind::armor; }
    const char* kind() const override { return "Armor_inv"; }

protected:
    void Fill_item(const weapon_skins_man& arsenal, const Start_sc_lang& words, std::size_t n) override;
};
