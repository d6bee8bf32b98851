/*
 * Each frame this copies both fighters' health and stamina into the HUD bars as fractions, and it
 * pulses the low-stamina glow. Whether the counter shows a score or remaining enemies is settled
 * once in awake, and Display_score_data relies on that choice. The enemy side stays empty until
 * Set_enemy supplies a fighter, and empties again after that fighter dies. Glow_st_bar and
 * Stamina_glow meet only through the animator's "glowing" flag.
 */
#include "battle/Status_bars.hpp"

#include <algorithm>
#include <cmath>

#include "battle/Scene_manager.hpp"
#include "combat/Player_contr.hpp"
#include "persistence/number_text.hpp"
#include "persistence/settings_keys.hpp"
#include "platform/anim/animator.hpp"
#include "platform/app/app.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/statics.hpp"
#include "platform/ui/controls.hpp"

ew::Ref<Status_bars> Status_bars::outer_link;
EW_STATIC_RESET(Status_bars::reset_statics(););

void Status_bars::reset_statics() { outer_link.reset(); }

namespace {

// A maximum of zero or less gives an empty bar instead of a division by zero. 30 of 120 gives
// 0.25, and a negative value gives 0.
float share(float value, float max) { return max > 0 ? std::clamp(value / max, 0.0f, 1.0f) : 0.0f; }

void set_fill(const ew::Ref<ew::Image>& bar, float fill) {
    if (bar) bar->fill = fill;
}

}  // namespace

void Status_bars::awake() {
    outer_link = this;
    // The mode is known before any start runs, so the manager's first score, written in its
    // own start, lands in the panel that is shown.
    survival = Scene_manager::levels == Level_enum::survival;
    if (score_show) score_show->set_active(survival);
    if (enemies_show) enemies_show->set_active(!survival);
    const auto& store = app().store();
    if (stamina_sound)
        stamina_sound->set_volume(settings_keys::has(store, settings_keys::snd_vol)
                                      ? settings_keys::get(store, settings_keys::snd_vol)
                                      : settings_keys::snd_vol_absent_full);
}

void Status_bars::update() {
    if (player) {
        set_fill(player_h_bar, share(player->health, player->max_health));
        set_fill(player_st_bar, share(player->stamina, player->max_stamina));
    }
    if (enemy_set && enemy) {
        set_fill(enemy_h_bar, share(enemy->health, enemy->max_health));
        set_fill(enemy_st_bar, share(enemy->stamina, enemy->max_stamina));
    } else {
        set_fill(enemy_h_bar, 0);
        set_fill(enemy_st_bar, 0);
    }
    // A removed enemy reads as not alive too.
    if (enemy_set && !(enemy && enemy->alive)) enemy_set = false;
}

void Status_bars::Display_score_data(int set) {
    const ew::Ref<ew::Label>& target = survival ? score_num_txt : enemies_num_txt;
    if (target) target->text = number_text::plain(set);
}

void Status_bars::Set_enemy(ew::SceneObject& enemy_temp) {
    enemy = enemy_temp.try_get<Player_contr>();
    // An object without a Player_contr leaves the enemy bars empty.
    enemy_set = static_cast<bool>(enemy);
}

void Status_bars::Glow_st_bar(bool set) {
    // stamina_glowing remembers the last state, so repeated calls with true don't restart the
    // sound; it must go false before the sound can play again.
    if (set && !stamina_glowing) {
        if (stamina_sound) stamina_sound->play();
        stamina_glowing = true;
    } else if (!set && stamina_glowing) {
        stamina_glowing = false;
    }
    if (stamina_bar_anim) stamina_bar_anim->set_bool("glowing", set);
}

void Status_bars::dump(ew::DumpWriter& out) const {
    out.field("survival", survival);
    out.field("enemy_set", enemy_set);
    out.field("stamina_glowing", stamina_glowing);
}

void Stamina_glow::update() {
    if (!glow) return;
    const bool on = anim && anim->get_bool("glowing");
    // Real time: the warning keeps pulsing while the game is paused.
    const double t = app().time().real_time();
    // The sine swings alpha between 0.10 and 1.00. At 2.5 pulses per second a cycle lasts 0.4 s: t
    // = 0.1 gives full alpha, t = 0.3 the faintest.
    glow->color.a = on ? 0.55f + 0.45f * static_cast<float>(std::sin(t * pulses_per_second * 6.2831853)) : 0.0f;
}
