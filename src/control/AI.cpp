/*
 * Prepares the computer fighter for battle. Activation finds its pictures and its rival, fills its
 * health and starts a real-time wait, while Set_AI turns the difficulty index into limits, chances
 * and animation speed. The decision code reads these fields from frame to frame and calls
 * Decision2 only once the wait has set ready.
 */
#include "control/AI.hpp"

#include "combat/Sword_script.hpp"
#include "combat/weapon_skins_man.hpp"
#include "common/scene_names.hpp"
#include "control/Player_input.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/lookup.hpp"
#include "platform/render/sprite_slot.hpp"

void AI::Set_AI() {
    // The index is not checked here: Difficulty keeps it within 0 to 4. Index 2, for example,
    // gives an attack limit of 115 steps and speed 0.9.
    const auto d = static_cast<std::size_t>(Difficulty::_difficulty());
    kick_chns = kick_chances[d];
    attack_lim = attack_limits[d];
    dagger_dodge_chance = dodge_chances[d];
    sword_dodge_chance = dodge_chances[d];
    approach_limit = approach_lims[d];
    cowardice = coward_chns[d];
    if (player_anim) player_anim->speed = speed_levels[d];
}

void AI::Set_dagger_miss() {
    // Without dodging, Decision2 skips its guard branch and lowers a guard still up; clearing
    // try_dodge permits a roll against the next dagger.
    dodging = false;
    try_dodge = false;
    dagger_flying = false;
}

void AI::on_enable() {
    // The template's items until the battle manager equips this fighter right after.
    weapon_skins_man& arsenal = ew::require<weapon_skins_man>(*this, scene_names::weapon_images);
    weapons_skins = &arsenal.object();
    dagger_skin = arsenal.daggers.at(static_cast<std::size_t>(dagger_num));
    if (sword_skin) sword_skin->sprite = arsenal.swords.at(static_cast<std::size_t>(sword_num));

    player_scr = &ew::require<Player_input>(*this, scene_names::player);
    rival_player = &player_scr->object();
    rival_transform = rival_player;
    my_transform = &object();
    rival_anim = &ew::require<ew::Animator>(*this, scene_names::player);

    start_routine(Get_ready());
    alive = true;
    health = max_health;
    Set_sound();
    if (sword_data) sword_data->Set_enemy_sword(this);
}

ew::Routine AI::Get_ready() {
    co_await ew::wait_real(ready_delay);
    ready = true;
}

void AI::dump(ew::DumpWriter& out) const {
    Player_contr::dump(out);
    out.field("ready", ready);
    out.field("kick_chns", kick_chns);
    out.field("attack_lim", attack_lim);
    out.field("dodge_chance", sword_dodge_chance);
    out.field("approach_limit", approach_limit);
    out.field("cowardice", cowardice);
}
