#pragma once
// The record of a fighter's sword: the blow being dealt, and the sword's own contact rules.
#include <cstdint>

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
    // The owner was hit: the blow is void. A blade that lands in that same physics step still
    // counts, so an exact tie hurts both fighters whichever contact is reported first.
    void Void_by_hit();
    // A parry: the blow is void, tie or not.
    void Parried();
    // The blow deals damage now.
    bool Strikes() const;
    // The sword belongs to a computer fighter: it knocks flying daggers out of the air.
    void Set_enemy_sword(Player_contr* scr_link);
    // Its owner died: the sword drops and strikes no more.
    void When_dead();
    void fixed_update() override;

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
    static constexpr std::uint64_t kNoStep = UINT64_MAX;
    std::uint64_t voided_in_step_ = kNoStep;  // physics step of the hit that voided the blow
    bool owner_dead_ = false;
};
