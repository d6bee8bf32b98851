/*
 * Carries a fighter from equipment numbers to blows given and taken. Set_params stores the numbers
 * and Set_sword_param turns them into skins, damage, armour and stamina figures, so it has to run
 * second. Attacks load their damage into sword_data, and the receiver on a struck body part hands
 * the blow to Receive_damage, which may end in Die. Check_idle_state reads the playing clip's name
 * back into flags such as idle_state and dodged_up, which gate steps and blows.
 */
#include "combat/Player_contr.hpp"

#include <algorithm>

#include "combat/Die.hpp"
#include "combat/Sword_script.hpp"
#include "combat/dagger_fly.hpp"
#include "combat/hit_receivers.hpp"
#include "combat/weapon_skins_man.hpp"
#include "common/scene_names.hpp"
#include "control/Difficulty.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/anim/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/lookup.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/sprite_slot.hpp"

using ew::Vec2;

// --- set-up ---

void Player_contr::Set_params(int sword, int dagger_, int armor, int helmet) {
    sword_num = sword;
    dagger_num = dagger_;
    armor_num = armor;
    helmet_num = helmet;
}

// Needs the arsenal's awake to have filled its tables, and sword_data to be set. Each number is a
// direct index: swords 0 to 23, daggers 0 to 17, armour and helmets 0 to 12.
void Player_contr::Set_sword_param() {
    weapon_skins_man& arsenal = ew::require<weapon_skins_man>(*this, scene_names::weapon_images);
    weapons_skins = &arsenal.object();
    const auto s = static_cast<std::size_t>(sword_num), d = static_cast<std::size_t>(dagger_num),
               a = static_cast<std::size_t>(armor_num), h = static_cast<std::size_t>(helmet_num);
    dagger_skin = arsenal.daggers.at(d);
    if (sword_skin) sword_skin->sprite = arsenal.swords.at(s);
    sword_data->damage_base = arsenal.sword_damage_mas[s];
    sword_data->armor_piercing = arsenal.armor_pirc_mas[s];
    dagger_damage = arsenal.dagger_damage_mas[d];
    dagger_recharge_time = arsenal.dagger_rech_mas[d];
    dagger_armor_p = arsenal.dagger_armor_p_mas[d];
    integral_armor = arsenal.helmet_armor_mas[h] + arsenal.plate_armor_mas[a];
    if (helmet_skin) helmet_skin->sprite = arsenal.helmets.at(h);
    if (armor_skin) armor_skin->sprite = arsenal.armor.at(a);
    rapier = weapon_skins_man::rapier_st[s];
    // The gear's penalties slow recovery: armour 3 and helmet 3 cost 30 and 25, so (100 - 30 - 25)
    // * 0.2 / 100 + 0.2 = 0.29 per call, against 0.4 with neither.
    stamina_res = (100 - weapon_skins_man::armor_stred_st[a] - weapon_skins_man::helmet_stred_st[h]) * stam_base / 100 + stam_base;
    sword_st_price = weapon_skins_man::sword_at_st_price[s];
    Modify_speed();
    // Helmet 5 sits 0.35 further along x; the other branch puts the offset back to zero when a
    // different helmet follows it.
    if (helmet_skin) helmet_skin->object().transform.local_position = helmet_num == 5 ? Vec2{0.35f, 0} : Vec2{0, 0};
}

void Player_contr::Modify_speed() {
    // From the speed before the first set-up: equipping again (each activation does) must not
    // speed the fighter up again.
    if (!player_anim) return;
    if (!base_anim_speed) base_anim_speed = player_anim->speed;
    player_anim->speed = *base_anim_speed * Difficulty::speed_mod;
}

void Player_contr::Set_sound() {
    volume = ew::require<transfer_items>(*this, scene_names::logic).sound_vol;
    for (auto* src : {hit_sound.get(), death_scream.get(), sword_sound.get()})
        if (src) src->set_volume(volume);
}

// Adds a fixed amount per call with no time factor, so the recovery rate depends on how often it
// is called. Guarding halves the amount.
void Player_contr::Stamina_restore() {
    if (stamina < max_stamina)
        stamina += dodged_up ? stamina_res * 0.5f : stamina_res;
    else if (dodged_up)
        stamina += stamina_res * 0.5f;
}

// --- damage ---

float Player_contr::Armor_factor(float p, float a) {
    // Equal piercing and armour give 0.5; piercing 50 against armour 25 gives 0.5 + 0.5 * 25 / 50
    // = 0.75. The p > 0 test avoids 0 / 0 when both are zero.
    if (p >= a) return p > 0 ? 0.5f + 0.5f * (p - a) / p : 1.0f;  // no armour at all: the blow lands whole
    // Piercing 20 against armour 80 gives 0.5 - 0.5 * 60 / 80 = 0.125.
    return 0.5f - 0.5f * (a - p) / a;
}

float Player_contr::Armor_damage(float damage, float piercing, float armor) const {
    // The floor of 5 applies before Receive_damage's multiplier, so a blow without force costs at
    // least 6.5 health.
    return std::max(damage * Armor_factor(piercing, armor), 5.0f);
}

// Expects a living fighter, which the hit receivers check first: a further blow at zero health
// would run Die again. While i_am_hit is set blows are ignored, so a swing crossing several body
// parts is not charged for each.
void Player_contr::Receive_damage(float damage, ew::Transform& position, ew::SceneObject* die_cont, float pierce, bool force) {
    // A fighter held out of the fight (its component switched off) cannot be hurt.
    if (i_am_hit || dodged_up || !enabled()) return;
    Suffer_up();
    // A high attack passes force and does plain damage; low attacks and daggers do 30 percent
    // more.
    const float m = force ? 1.0f : 1.3f;
    health -= m * Armor_damage(damage, pierce, integral_armor);
    Blood_spray(position);
    // Plain Die is this class's method; ::Die below is the component on the struck part, which is
    // told of the hit even when the blow was fatal.
    if (health <= 0) Die();
    if (die_cont)
        if (auto* part = die_cont->try_get<::Die>()) part->Get_hit();
}

// Pushed has to come after Reset_triggers, which ends in Stop and would cancel the knockback.
void Player_contr::Suffer_up() {
    Reset_attack_trig();
    if (player_anim) player_anim->reset_trigger("kick");
    Reset_triggers();
    start_routine(Suffer_up_cor());
    Pushed(1.2f);
}

ew::Routine Player_contr::Suffer_up_cor() {
    if (player_anim) player_anim->set_trigger("suffer_up");
    if (sword_data) sword_data->Void_by_hit();
    i_am_hit = true;
    co_await ew::wait_real(0.5);
    i_am_hit = false;
    if (sword_data) sword_data->being_hit = false;
}

void Player_contr::Suffer_down() {
    // Set directly rather than through Void_by_hit, so no physics step is recorded and the blow
    // gains no tie from this.
    if (sword_data) sword_data->being_hit = true;
    if (sword_col && sword_col->enabled()) sword_col->set_enabled(false);
    Reset_triggers();
    Reset_attack_trig();
    if (player_anim) {
        player_anim->reset_trigger("kick");
        player_anim->set_trigger("suffer_down");
    }
    Pushed(0.8f);
}

void Player_contr::Kicked() {
    Suffer_down();
    if (hit_sound) hit_sound->play();
    // Replaces the 0.8 push from Suffer_down rather than adding to it, since a push sets the
    // velocity.
    Pushed(1.2f);
    stamina = std::max(stamina - kick_st_hit, 0.0f);
}

bool Player_contr::facing_right_local() const { return object().transform.local_scale.x > 0; }
bool Player_contr::facing_right_world() const { return object().transform.lossy_scale().x > 0; }

void Player_contr::set_velocity(Vec2 v) {
    if (rb) rb->set_velocity(v);
}

void Player_contr::Pushed(float force) {
    if (!rb) return;
    // The push goes against the facing in world terms. At moveSpeed 4 and force 1.2, a fighter
    // facing right gets -4.8 along x.
    movement = facing_right_world() ? Vec2{-moveSpeed * force, 0} : Vec2{moveSpeed * force, 0};
    rb->set_velocity(movement);
}

void Player_contr::Stop() {
    if (rb) rb->set_velocity({0, 0});
}

void Player_contr::Reset_attack_trig() {
    if (!player_anim) return;
    for (const char* t : {"up_attack", "up_attack_h", "thrust", "thrust_h"}) player_anim->reset_trigger(t);
}

void Player_contr::Reset_triggers() {
    if (player_anim)
        for (const char* t : {"throw", "up_attack", "kick", "thrust", "up_attack_h", "thrust_h", "step_back"})
            player_anim->reset_trigger(t);
    if (block_det) block_det->set_active(false);
    Stop();
}

void Player_contr::Blood_spray(ew::Transform& pos) {
    if (blood_pref) blood_spray = &scene().instantiate(blood_pref, pos.position(), pos.rotation());
    if (hit_sound) hit_sound->play();
}

// Shuts down the fighter as a whole, then its pieces: body parts in list order, then sword and
// foot, which switch off at their next fixed_update so that a tie in this step still counts.
// Dispose_body is virtual, so a subclass decides what follows.
void Player_contr::Die() {
    alive = false;
    if (player_anim) player_anim->set_enabled(false);
    if (auto* body = object().try_get<ew::PhysicsBody>()) object().remove_component(*body);
    if (auto* box = object().try_get<ew::BoxCollider>()) box->set_enabled(false);
    for (auto& part : bodyparts)
        if (part)
            if (auto* d = part->try_get<::Die>()) d->Die_act();
    if (sword_data) sword_data->When_dead();
    if (auto* foot = object().try_get_in_children<kicker>()) foot->When_dead();
    start_routine(Dispose_body());
}

ew::Routine Player_contr::Dispose_body() { co_return; }

// --- moves ---

void Player_contr::Check_idle_state() {
    my_cur_anim_clip.clear();
    if (player_anim)
        for (const auto& clip : player_anim->current_clips()) my_cur_anim_clip.push_back(clip.name);
    // The first clip alone decides the state. With no clips the name is empty, and idle_state,
    // dodged_up and attacking all become false.
    my_anim_clip_name = my_cur_anim_clip.empty() ? std::string() : my_cur_anim_clip.front();
    const std::string& n = my_anim_clip_name;
    if (n == "idle_player") {
        if (sword_data) sword_data->being_hit = false;
        idle_state = true;
    } else {
        idle_state = false;
    }
    if (n == "Upper_block") {
        // Guarding makes Receive_damage ignore blows and voids the fighter's own sword until a
        // later call sees another clip.
        dodged_up = true;
        if (sword_data) sword_data->being_hit = true;
    } else {
        dodged_up = false;
        // A recoil has to keep the sword void until Suffer_up_cor ends it, so the flag is left
        // alone while i_am_hit is set.
        if (!i_am_hit && sword_data) sword_data->being_hit = false;
    }
    // Clearing the trigger once its clip plays keeps a leftover one from starting another step.
    if (n == "step_back" && player_anim) player_anim->reset_trigger("step_back");
    attacking = n == "Heavy_thrust" || n == "Heavy_swing" || n == "upper_attack2" || n == "upper_attack";
}

void Player_contr::Upper_attack() {
    if (player_anim) player_anim->set_trigger(rapier ? "thrust_h" : "up_attack_h");
    // Damage is worked out before the price is paid, so it reflects the stamina held at the start:
    // 50 of 100 with damage_base 40 gives 20. Swapping the two would weaken the blow.
    sword_data->Set_stamina_dam(stamina, max_stamina);
    sword_data->being_hit = false;
    sword_data->force_attack = true;
    stamina = std::max(stamina - sword_st_price, 0.0f);
}

void Player_contr::Lower_attack() {
    if (player_anim) player_anim->set_trigger(rapier ? "thrust" : "up_attack");
    sword_data->Set_stamina_dam(stamina, max_stamina);
    sword_data->being_hit = false;
    sword_data->force_attack = false;
    stamina = std::max(stamina - sword_st_price, 0.0f);
}

void Player_contr::Kick() {
    // Requiring 20 stamina keeps the subtraction below from going negative, so it needs no clamp.
    if (!alive || stamina < 20) return;
    if (player_anim) {
        player_anim->set_trigger("kick");
        player_anim->set_int("anim", 0);
    }
    stamina -= 20;
    movement = facing_right_local() ? Vec2{moveSpeed * 1.5f, 0} : Vec2{-moveSpeed * 1.5f, 0};
    set_velocity(movement);
}

// Starts the clip and the recharge, but creates no dagger. That happens in Release_dagger, when
// throw_trigger is switched off during the throw clip; a throw broken off earlier still has to
// wait out the recharge.
void Player_contr::Throw() {
    if (player_anim) player_anim->set_trigger("throw");
    if (dagger_container)
        if (auto* slot = dagger_container->try_get<ew::SpriteSlot>()) slot->sprite = dagger_skin;
    dagger_available = false;
    start_routine(Recharge_dagger());
}

ew::Routine Player_contr::Recharge_dagger() {
    co_await ew::wait_real(dagger_recharge_time);
    dagger_available = true;
}

void Player_contr::Dodge() {
    if (player_anim) player_anim->set_int("anim", 1);
    Reset_attack_trig();
    // A fighter in recoil keeps its knockback velocity.
    if (!i_am_hit) Stop();
}

void Player_contr::Set_block(bool set) {
    if (player_anim) player_anim->set_int("anim", set ? 1 : 0);
}

void Player_contr::Return_idle() {
    if (player_anim) player_anim->set_int("anim", 0);
}

// Moves towards positive x whichever way the fighter faces, and shares the step_back trigger with
// Step_back. The idle_state it tests is as fresh as the last Check_idle_state.
void Player_contr::Step_for() {
    if (!alive || !idle_state) return;
    if (player_anim) player_anim->set_trigger("step_back");
    set_velocity({moveSpeed, 0});
}

void Player_contr::Step_back() {
    if (!alive || !idle_state) return;
    if (player_anim) player_anim->set_trigger("step_back");
    set_velocity({-moveSpeed, 0});
}

void Player_contr::Release_dagger() {
    if (!alive || !dagger_pref || !dagger_container) return;
    const ew::Transform& hand = dagger_container->transform;
    ew::SceneObject& d = scene().instantiate(dagger_pref, hand.position(), hand.rotation());
    dagger = &d;
    // The thrower's own sword and guard must not meet its dagger.
    if (sword_col) ew::set_collision_group(d, sword_col->group());
    if (auto* slot = d.try_get<ew::SpriteSlot>()) slot->sprite = dagger_skin;
    if (auto* fly = d.try_get<dagger_fly>()) {
        if (facing_right_local()) {
            fly->Set_move_speed(dagger_throw_speed);
            // Spin is opposed to travel: by default a throw to the right turns -18 degrees per
            // physics step, one to the left +18.
            fly->Set_rotation_speed(-dagger_rot_speed);
        } else {
            fly->Set_move_speed(-dagger_throw_speed);
            fly->Set_rotation_speed(dagger_rot_speed);
        }
        // The dagger carries its own copy of the figures, so a change of equipment in mid-flight
        // does not alter it.
        fly->damage = dagger_damage;
        fly->armor_pierce = dagger_armor_p;
    }
}

void Player_contr::dump(ew::DumpWriter& out) const {
    out.field("health", health);
    out.field("max_health", max_health);
    out.field("stamina", stamina);
    out.field("alive", alive);
    out.field("dagger_available", dagger_available);
    out.field("clip", my_anim_clip_name);
    out.field("sword_num", sword_num);
    out.field("dagger_num", dagger_num);
    out.field("armor_num", armor_num);
    out.field("helmet_num", helmet_num);
}
