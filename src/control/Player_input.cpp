#include "control/Player_input.hpp"

#include <algorithm>

#include "battle/Scene_manager.hpp"
#include "battle/Status_bars.hpp"
#include "common/scene_names.hpp"
#include "persistence/number_text.hpp"
#include "persistence/settings_keys.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/anim/animator.hpp"
#include "platform/app/app.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/log.hpp"
#include "platform/core/lookup.hpp"
#include "platform/core/statics.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/controls.hpp"

ew::Ref<Player_input> Player_input::outer_link;
EW_STATIC_RESET(Player_input::reset_statics(););

void Player_input::reset_statics() { outer_link.reset(); }

// --- activation ---

void Player_input::on_enable() {
    health = start_health();
    if (!trans_scr) trans_scr = &ew::require<transfer_items>(*this, scene_names::logic);
    Set_params(trans_scr->sword, trans_scr->dagger, trans_scr->armor, trans_scr->helmet);
    Set_sword_param();
    Set_sound();
    outer_link = this;
}

// A survival run left earlier goes on with the health it had; a campaign battle starts full.
// A stored value that no living fighter can have counts as absent, and none starts above full.
float Player_input::start_health() const {
    const ew::SettingsStore& store = app().store();
    if (Scene_manager::levels != Levels::survival || !settings_keys::has(store, settings_keys::cur_health))
        return max_health;
    const float stored = settings_keys::get(store, settings_keys::cur_health);
    if (!(stored > 0)) return max_health;
    return std::min(stored, max_health);
}

// --- every frame ---

void Player_input::update() {
    const ew::Input& in = app().input();
    if (in.key_down("w")) blocking = true;
    if (in.key_up("w")) blocking = false;
    if (in.key_down("a")) Kick();
    if (in.key_up("w")) Return_idle();
    if (in.key_down("l")) w_right = true;
    if (in.key_up("l")) w_right = false;
    if (in.key_down("j")) w_left = true;
    if (in.key_up("j")) w_left = false;
    if (in.key_down("i") && can_attack()) Upper_attack();
    if (in.key_down("k") && can_attack()) Lower_attack();
    if (in.key_down("d") && alive && dagger_available) Throw();
    // Screen directions, whatever the facing; idle_state is refreshed only below, so holding
    // both walks steps twice and the step towards -x sets the final velocity. Backing off
    // steps away from where the fighter faces.
    const bool back_left = back_off && facing_right_world();
    const bool back_right = back_off && !back_left;
    if ((w_right || back_right) && idle_state) Step_for();
    if ((w_left || back_left) && idle_state) Step_back();
    // Repeated until the guard clip plays.
    if (blocking && !dodged_up) Dodge();
    if (!blocking && dodged_up) Return_idle();
    Check_idle_state();
    if (health_lim > 0) Healing();
    if (kicking && idle_state) kicking = false;
    Check_stamina_scr();
}

// --- buttons ---

void Player_input::Upper_attack_btn() {
    if (can_attack()) Upper_attack();
}

void Player_input::Lower_attack_btn() {
    if (can_attack()) Lower_attack();
}

void Player_input::Throw_btn() {
    if (alive && dagger_available) Throw();
    ew::debug_log(number_text::bool_text(dagger_available));
}

void Player_input::Win_dance() {
    if (player_anim) player_anim->set_int("anim", 2);
}

// --- healing ---

void Player_input::Add_health(float health_temp) {
    if (!alive) return;
    health_lim = health_temp;
    if (cross_icn) cross_icn->object().set_active(health_lim > 0);
}

// One point a frame, never beyond full; the icon stays until the whole heal is paid out.
void Player_input::Healing() {
    if (!alive) health_lim = 0;  // a corpse is not healed
    else {
        health_lim -= 1;
        health = std::min(health + 1, max_health);
    }
    if (health_lim < 1 && cross_icn) cross_icn->object().set_active(false);
}

// --- the HUD's low-stamina glow (no HUD in the duel and test scenes) ---

void Player_input::Check_stamina_scr() {
    Status_bars* hud = Status_bars::outer_link.get();
    if (!hud) return;
    if (stamina >= min_at_st && hud->stamina_glowing)
        hud->Glow_st_bar(false);
    else if (stamina < min_at_st && !hud->stamina_glowing)
        hud->Glow_st_bar(true);
}

// --- death ---

ew::Routine Player_input::Dispose_body() {
    if (death_scream) death_scream->play();
    // The survival run ends here; the high score stays.
    ew::SettingsStore& store = app().store();
    {
        // All or none: a crash between them left a score with no kills behind.
        ew::SettingsStore::Together together(store);
        settings_keys::remove(store, settings_keys::body_cnt);
        settings_keys::remove(store, settings_keys::cur_health);
        settings_keys::remove(store, settings_keys::cur_score);
    }
    co_await ew::wait_real(death_delay);
    app().load_scene(0);
}

void Player_input::dump(ew::DumpWriter& out) const {
    Player_contr::dump(out);
    out.field("blocking", blocking);
    out.field("pending_heal", health_lim);
}
