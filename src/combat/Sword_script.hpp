#pragma once
// The record of a fighter's sword: the blow being dealt, and the sword's own contact rules.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace ew {
class Collider;
}

class Player_contr;

class Sword_script : public ew::Component {
public:
    float damage = 0;
    float damage_base = 0;
    float armor_piercing = 0;
    bool being_hit = false;    // the blow is void
    bool force_attack = false; // a high attack

    void Set_stamina_dam(float stamina, float max_stam);
    // The sword belongs to a computer fighter: it knocks flying daggers out of the air.
    void Set_enemy_sword(Player_contr* scr_link);
    // Its owner died: the sword drops and strikes no more.
    void When_dead();

    // The sword record of the blade that `c` is, or null. A sword strikes and is parried only
    // with its blade, a trigger; the solid rest a dead fighter's sword lands on is no blade.
    static Sword_script* Blade_of(ew::Collider& c);

    void on_trigger_enter(ew::Collider& other) override;
    const char* kind() const override { return "Sword_script"; }
    void dump(ew::DumpWriter& out) const override;

    bool is_enemy_sword() const { return enemy; }

private:
    ew::Ref<Player_contr> enemy_scr;
    bool enemy = false;
};
