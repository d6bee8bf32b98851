#include "simulate/Battle_record.hpp"

#include "battle/Scene_manager.hpp"
#include "combat/Player_contr.hpp"
#include "combat/Sword_script.hpp"
#include "combat/hit_receivers.hpp"
#include "control/AI.hpp"
#include "platform/app/app.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/physics.hpp"

void Battle_record::Hit(int side, Hit_kind kind) {
    ++sides[static_cast<std::size_t>(side)].taken[static_cast<std::size_t>(kind)];
    if (side == enemy && kind != Hit_kind::kick) last_blow = kind;  // a kick takes no health
}

void Battle_record::start() {
    man = object().try_get<Scene_manager>();
    if (man) human_fighter = man->player_fighter();
    if (human_fighter) Watch(*human_fighter, human);
}

// Watchers go on after the hit receivers, so they see each contact's outcome.
void Battle_record::Watch(Player_contr& fighter, int side) {
    auto add = [&](ew::SceneObject& o, bool guard) {
        auto& t = o.add<Hit_tally>();
        t.record = this;
        t.owner = &fighter;
        t.side = side;
        t.guard = guard;
    };
    for (auto& part : fighter.bodyparts)
        if (part && part->try_get<Hit_receiver>()) add(*part, false);
    if (fighter.block_det) add(*fighter.block_det, true);
    sides[static_cast<std::size_t>(side)].health_seen = fighter.health;
}

// A dagger's contact ends with the dagger's removal, before any watcher hears of it: health
// lost without a watcher's word was lost to a dagger.
void Battle_record::Settle() {
    auto settle = [&](Player_contr* f, int side) {
        Side_tally& t = sides[static_cast<std::size_t>(side)];
        if (!f) return;
        if (f->health < t.health_seen) Hit(side, Hit_kind::dagger);
        t.health_seen = f->health;
    };
    settle(human_fighter.get(), human);
    settle(watched_enemy.get(), enemy);
}

void Battle_record::fixed_update() { Settle(); }

void Battle_record::update() {
    if (!man) return;
    if (AI* e = man->enemy_fighter(); e && e != watched_enemy.get()) {
        watched_enemy = static_cast<Player_contr*>(e);
        counted = false;
        Watch(*e, enemy);
    }
    Settle();
    if (watched_enemy && !watched_enemy->alive && !counted) {
        ++enemies_defeated;
        counted = true;
    }
    // The moves the human side starts, by the clip each begins.
    if (!human_fighter) return;
    const std::string& clip = human_fighter->my_anim_clip_name;
    if (clip != human_clip) {
        if (clip == "kick") ++kicks_started;
        else if (clip == "throw") ++daggers_thrown;
        else if (clip == "Heavy_swing" || clip == "Heavy_thrust" || clip == "upper_attack" || clip == "upper_attack2")
            ++blows_started;
        human_clip = clip;
    }
}

void Hit_tally::on_trigger_enter(ew::Collider& other) {
    if (!record || !owner) return;
    Side_tally& me = record->sides[static_cast<std::size_t>(side)];
    ew::SceneObject& o = other.object();
    if (guard) {
        // The guard parries whatever blade or dagger touches it while it is up.
        if ((o.tag == "sword" && other.is_trigger()) || o.tag == "dagger") ++me.parries;
        return;
    }
    if (o.try_get<kicker>()) {
        const double now = app().time().game_time();
        if (me.last_kick_at < 0 || now - me.last_kick_at > 0.3) record->Hit(side, Hit_kind::kick);
        me.last_kick_at = now;
        return;
    }
    if (owner->health < me.health_seen)
        if (Sword_script* blade = Sword_script::Blade_of(other))
            record->Hit(side, blade->force_attack ? Hit_kind::high : Hit_kind::low);
    me.health_seen = owner->health;
}
