// The computer fighter's mind: every frame it looks at its rival and at itself and chooses at
// most a few actions; every physics step it regains stamina and advances its pacing counters;
// its death pays the player and makes way for the next enemy.
#include <cmath>

#include "battle/Scene_manager.hpp"
#include "common/scene_names.hpp"
#include "control/AI.hpp"
#include "control/Player_input.hpp"
#include "persistence/Time_saver.hpp"
#include "platform/anim/animator.hpp"
#include "platform/app/app.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/lookup.hpp"
#include "platform/core/random.hpp"

namespace {
constexpr float kAttackMood = 0.8f;    // stamina share from which the fighter attacks
constexpr float kCautiousMood = 0.35f; // ... down to which it keeps attacking
constexpr float kRetreatChance = 0.6f;
constexpr double kReturnDodge = 2.5;   // seconds of real time a raised guard waits
constexpr double kBodyStays = 2.0;     // seconds of real time before the next enemy is asked for
constexpr float kCampaignHeal = 30;
}  // namespace

// --- physics step ---

void AI::fixed_update() {
    Stamina_restore();
    Add_counters();
}

void AI::Add_counters() {
    // Each stops one above its limit, so none can overflow.
    if (approach_cnt < approach_limit + 1) ++approach_cnt;
    if (kick_cnt <= kick_lim) ++kick_cnt;
    if (retreat_cnt <= retreat_lim) ++retreat_cnt;
    if (attack_cnt < attack_lim + 1) ++attack_cnt;
}

// --- frame step ---

void AI::update() {
    Check_rival_state();
    has_stamina = stamina >= min_at_st;
    Check_idle_state();
    // Frames run on through a pause; the fighter must not act while the game stands still.
    if (app().time().time_scale() <= 0) return;
    const bool rival_alive = player_scr && player_scr->alive;
    if (rival_alive && alive && ready) {
        Decision2();
    } else if (!rival_alive && !idle_state) {
        set_anim(0);
    }
}

void AI::Check_rival_state() {
    if (rival_transform) {
        distance = rival_transform->transform.position().x - object().transform.position().x;
        distance_abs = std::abs(distance);
    }
    stamina_perc = max_stamina > 0 ? stamina / max_stamina : 0;
    rival_anim_clip.clear();
    // A dead rival's controller may report no clip: then there is nothing to react to.
    if (rival_anim)
        for (const auto& clip : rival_anim->current_clips()) rival_anim_clip.push_back(clip.name);
    rival_clip_name = rival_anim_clip.empty() ? std::string() : rival_anim_clip.front();
    if (rival_clip_name == "throw") {
        rival_throw = true;
        dagger_flying = true;
    } else {
        rival_throw = false;
    }
    if (rival_clip_name == "idle_player") block_tried = false;
}

void AI::Decision2() {
    const Player_input& rival = *player_scr;
    // Mood.
    if (stamina_perc >= kAttackMood) {
        i_attack = true;
    } else if (stamina_perc <= kCautiousMood && i_attack) {
        i_attack = false;
        Try_retreat();
    }
    // A guard raised by a decision stays while a dagger is expected or the rival's attack plays.
    if (dodging) {
        if (!dagger_flying && !rival.attacking) {
            set_anim(0);
            dodging = false;
            try_dodge = false;
        }
        return;
    }
    if (dodged_up) set_anim(0);
    if (rival_throw) {
        Try_dodge_dagger();
        return;
    }
    // An attack seen coming from just outside striking range is blocked early.
    if (distance_abs <= far_block_radius && distance_abs > attack_radius && rival.attacking) Defend();
    if (distance_abs <= attack_radius) {
        if (rival.attacking) {
            Defend();
            return;
        }
        const bool can_kick = distance_abs <= kick_radius && kick_cnt >= kick_lim && stamina >= min_at_st;
        if (!i_attack) {
            if (retreat_cnt >= retreat_lim) {
                Try_retreat();
                return;
            }
            if (can_kick) {
                Try_kick();
                return;
            }
        } else if (rival.dodged_up) {
            if (can_kick)
                Try_kick();
            else
                Approach();
            return;
        }
        if (Check_chance(cowardice)) {
            Try_retreat();
            return;
        }
        Strike();
        return;
    }
    // Beyond striking range: a dagger for an open rival, else closer in the attacking mood.
    if (dagger_available && !rival.dodged_up) {
        Try_throw();
        return;
    }
    if (i_attack) Approach();
}

// --- actions ---

bool AI::Check_chance(float chns) { return chns >= app().random().value(); }

void AI::set_anim(int value) {
    if (player_anim) player_anim->set_int("anim", value);
}

void AI::Approach() {
    if (idle_state && approach_cnt >= approach_limit) {
        Take_step_for();
        approach_cnt = 0;
    }
}

void AI::Take_step_for() {
    if (!idle_state) return;
    if (object().transform.lossy_scale().x < 0)
        Step_back();
    else
        Step_for();
    approach_cnt = 0;
}

void AI::Take_step_back() {
    if (!idle_state) return;
    if (object().transform.lossy_scale().x > 0)
        Step_back();
    else
        Step_for();
    approach_cnt = 0;
}

void AI::Try_retreat() {
    // Drawn first, whether or not the step can be taken.
    const float r = app().random().value();
    const float to_column = std::abs(object().transform.position().x - Scene_manager::closest_column_x);
    if (to_column >= dist_to_col && idle_state && retreat_cnt >= retreat_lim && r <= kRetreatChance) Take_step_back();
    retreat_cnt = 0;
}

void AI::Try_kick() {
    if (!has_stamina || kick_cnt < kick_lim) return;
    kick_cnt = 0;
    if (!Check_chance(kick_chns)) {
        Try_retreat();
        return;
    }
    Kick();
    // has_stamina was taken before the kick's price, so this attack may start below 20.
    if (i_attack && has_stamina && attack_cnt >= attack_lim) {
        attack_cnt = 0;
        if (Check_chance(0.5f))
            Upper_attack();
        else
            Lower_attack();
    }
}

void AI::Strike() {
    if (!has_stamina || attack_cnt < attack_lim) return;
    attack_cnt = 0;
    if (Check_chance(0.5f))
        Upper_attack();
    else
        Lower_attack();
}

void AI::Try_throw() {
    if (dagger_available && attack_cnt >= attack_lim && Check_chance(0.5f)) {
        Throw();
        attack_cnt = 0;
    }
}

void AI::Raise_guard() {
    set_anim(1);
    Reset_attack_trig();
    if (!i_am_hit) Stop();
}

void AI::Defend() {
    // One roll per attack of the rival, until it is idle again.
    if (block_tried) return;
    const float r = app().random().value();
    block_tried = true;
    dodging = r <= sword_dodge_chance;
    if (!dodging) return;
    Raise_guard();
    start_routine(Return_dodge(false));
}

void AI::Try_dodge_dagger() {
    // One roll per dagger.
    if (try_dodge) return;
    const float r = app().random().value();
    dodging = r <= dagger_dodge_chance;
    if (dodging) Raise_guard();
    try_dodge = true;
    start_routine(Return_dodge(true));
}

ew::Routine AI::Return_dodge(bool dagger_watch) {
    co_await ew::wait_real(kReturnDodge);
    // A dagger that never arrived (its throw was cut short) must not keep the watch for good.
    if (dodging || dagger_watch) Set_dagger_miss();
}

// --- death ---

ew::Routine AI::Dispose_body() {
    if (death_scream) death_scream->play();
    ew::Ref<Scene_manager> manager = ew::find_named<Scene_manager>(scene(), scene_names::logic);
    if (manager) manager->Claim_reward();
    // Only a scene whose counters were read may count: saving unread ones would lose them.
    if (ew::find_named<Time_saver>(scene(), scene_names::logic)) Time_saver::Add_r_t();
    if (Scene_manager::levels != Level_enum::survival)
        if (Player_input* human = Player_input::outer_link.get()) human->Add_health(kCampaignHeal);
    co_await ew::wait_real(kBodyStays);
    // Started on the manager, so it outlives this object.
    if (manager) manager->Start_spawn_enemy();
    object().destroy();
}
