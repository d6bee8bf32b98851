#pragma once
// The human fighter: keys and on-screen buttons become moves, a heal is paid out one point a
// frame, the low-stamina glow of the HUD is switched, and its death ends the battle.
// It sits on the battle scene's object "bone_player", which also carries its animator.
#include "combat/Player_contr.hpp"
#include "platform/core/ref.hpp"

namespace ew {
class Image;
}
class transfer_items;

class Player_input : public Player_contr {
public:
    // The human fighter of the loaded battle scene; set each time it becomes active.
    static ew::Ref<Player_input> outer_link;

    // Seconds of real time from the death to the start scene.
    static constexpr double death_delay = 3.0;
    ew::Ref<ew::Image> cross_icn;        // shown while a heal is paid out
    ew::Ref<transfer_items> trans_scr;   // the equipped items; "Logic"'s when not wired
    bool blocking = false;               // the high guard is held

    // --- scene wiring ---
    void Set_walk_right(bool temp) { w_right = temp; }
    void Set_walk_left(bool temp) { w_left = temp; }
    // Held back-off control: steps away from the opponent while held, like a walk key.
    void Set_back_off(bool temp) { back_off = temp; }
    void Upper_attack_btn();
    void Lower_attack_btn();
    void Throw_btn();
    void Win_dance();

    // Starts a heal of health_temp points, replacing one still being paid out.
    void Add_health(float health_temp);

    // Activation: full health (or the survival run's), equipment, sound, outer_link.
    void on_enable() override;
    void fixed_update() override { Stamina_restore(); }
    void update() override;
    // Scream, end the survival run, and back to the start scene after death_delay.
    ew::Routine Dispose_body() override;

    float pending_heal() const { return health_lim; }
    bool walking_right() const { return w_right; }
    bool walking_left() const { return w_left; }
    bool backing_off() const { return back_off; }

    const char* kind() const override { return "Player_input"; }
    void dump(ew::DumpWriter& out) const override;

    static void reset_statics();

private:
    void Healing();
    void Check_stamina_scr();
    bool can_attack() const { return alive && stamina >= min_at_st && !dodged_up; }
    float start_health() const;

    float health_lim = 0;
    bool w_right = false;
    bool w_left = false;
    bool back_off = false;
};
