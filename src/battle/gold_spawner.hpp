#pragma once
// Shows gold changes in the start scene as floating texts. Sits on the start scene's "Logic".
#include "persistence/transfer_items.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene.hpp"

class Gold_spawner : public ew::Component, public Gold_popup {
public:
    ew::Template text_pref;                   // root carries a Label and a Float_gold
    ew::Ref<ew::SceneObject> money_spawn_pos;  // each text starts under this object (the menu's gold)
    // While the shop is open its texts start under shop_money_spawn_pos instead, by the gold the
    // shop shows, where the player looks when buying.
    ew::Ref<ew::SceneObject> shop;
    ew::Ref<ew::SceneObject> shop_money_spawn_pos;

    // One floating text showing mon with its sign.
    void Spawn_txt(int mon) override;

    const char* kind() const override { return "Gold_spawner"; }
};
