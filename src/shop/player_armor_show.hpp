#pragma once
// The shop's figure wearing the equipped items: their pictures on its sword, dagger, armour and
// helmet slots, drawn when it starts and after every equip.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/render/sprite_slot.hpp"

class transfer_items;
class weapon_skins_man;

class player_armor_show : public ew::Component {
public:
    // The same shift the fighter gives helmet 5 in battle, in the figure's own units.
    static constexpr int kShiftedHelmet = 5;
    static constexpr float kHelmetShift = 0.35f;

    ew::Ref<transfer_items> trans_scr;
    ew::Ref<weapon_skins_man> weapon_scr;
    ew::Ref<ew::SpriteSlot> sword_sprite;
    ew::Ref<ew::SpriteSlot> dagger_sprite;
    ew::Ref<ew::SpriteSlot> armor_sprite;
    ew::Ref<ew::SpriteSlot> helmet_sprite;

    void Show_looks();

    void start() override { Show_looks(); }
    const char* kind() const override { return "player_armor_show"; }
    void dump(ew::DumpWriter& out) const override;
};
