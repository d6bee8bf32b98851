#pragma once
// A helmet's card: picture, name, armour, weight (the stamina it costs) and price.
#include "platform/render/sprite.hpp"
#include "shop/Item_card.hpp"

class Helmets_inv : public Item_card {
public:
    ew::Ref<ew::Image> helmet_sprite;
    ew::Ref<ew::Label> helmet_name;
    ew::Ref<ew::Label> armor_txt, weight_txt;

    Item_kind item_kind() const override { return Item_kind::helmet; }
    const char* kind() const override { return "Helmets_inv"; }

protected:
    void Fill_item(const weapon_skins_man& arsenal, const Start_sc_lang& words, std::size_t n) override;
};
