#pragma once
// The card factory: creates each kind's cards in item order under the kind's container and
// refreshes their buttons after a purchase or an equip.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene.hpp"
#include "shop/names_prices.hpp"

class fill_inv : public ew::Component {
public:
    // Card templates; the root of each carries its kind's card component.
    ew::Template swords_tbl_template;
    ew::Template dagger_tbl_template;
    ew::Template helmets_tbl_template;
    ew::Template armor_tbl_template;
    // The containers the cards are created under.
    ew::Ref<ew::SceneObject> spawn_pos;
    ew::Ref<ew::SceneObject> spawn_dag_pos;
    ew::Ref<ew::SceneObject> spawn_helm_pos;
    ew::Ref<ew::SceneObject> spawn_armor_pos;

    // `count` cards numbered 0..count-1. A card fills itself when it becomes active, so it only
    // wakes once its number is set, even under a container that is shown.
    void Spawn(Item_kind kind, int count);
    void Spawn_sword_tbl(int count) { Spawn(Item_kind::sword, count); }
    void Spawn_dagger_tbl(int count) { Spawn(Item_kind::dagger, count); }
    void Spawn_helmets_tbl(int count) { Spawn(Item_kind::helmet, count); }
    void Spawn_armor_tbl(int count) { Spawn(Item_kind::armor, count); }
    // Set_buttons of every card of the kind; the texts stay as they are.
    void Reset(Item_kind kind);
    void Reset_sw_btns() { Reset(Item_kind::sword); }
    void Reset_dagger_btns() { Reset(Item_kind::dagger); }
    void Reset_helmet_btns() { Reset(Item_kind::helmet); }
    void Reset_armor_btns() { Reset(Item_kind::armor); }

    const char* kind() const override { return "fill_inv"; }

private:
    const ew::Template& template_of(Item_kind kind) const;
    ew::SceneObject* container_of(Item_kind kind) const;
};
