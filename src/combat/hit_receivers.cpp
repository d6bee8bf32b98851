/*
 * Turns trigger contacts into effects on the fighter that owns the touched part. A blade or dagger
 * entering a body part becomes a Receive_damage call, and a kicker's foot becomes Kicked.
 * Block_sound stands in front of this path: it voids the sword or destroys the dagger, with sparks
 * and a clash.
 */
#include "combat/hit_receivers.hpp"

#include <algorithm>

#include "combat/Player_contr.hpp"
#include "combat/Sword_script.hpp"
#include "combat/dagger_fly.hpp"
#include "common/scene_names.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/lookup.hpp"
#include "platform/physics/physics.hpp"

void Hit_receiver::on_trigger_enter(ew::Collider& other) {
    ew::SceneObject& o = other.object();
    Player_contr* fighter = owner();
    if (auto* sword = Sword_script::Blade_of(other); sword && sword->Strikes() && fighter && fighter->alive)
        fighter->Receive_damage(sword->damage, object().transform, &object(), sword->armor_piercing, sword->force_attack);
    if (auto* dag = o.try_get<dagger_fly>()) {
        // The owner is fetched afresh because a sword blow may have been dealt since the first
        // look. The dagger is used up below even if the fighter is dead or ignores the hit.
        fighter = owner();
        if (fighter && fighter->alive) fighter->Receive_damage(dag->damage, object().transform, &object(), dag->armor_pierce, false);
        o.destroy();
        if (dynamic_cast<AI_hit*>(this) && fighter) fighter->Set_dagger_miss();
    }
}

void Hit_receiver::Kicked() {
    Player_contr* fighter = owner();
    if (!fighter) return;
    fighter->Suffer_down();
    if (fighter->hit_sound) fighter->hit_sound->play();
    fighter->Pushed(1.2f);
    fighter->stamina = std::max(fighter->stamina - Player_contr::kick_st_hit, 0.0f);
}

void Block_sound::on_trigger_enter(ew::Collider& other) {
    ew::SceneObject& o = other.object();
    if (o.tag == "sword" && other.is_trigger()) {
        Sparks(other);
        // Parried also forgets the recorded step, so a parried blow cannot count as a tie.
        if (auto* sword = Sword_script::Blade_of(other)) sword->Parried();
    } else if (o.tag == "dagger") {
        Sparks(other);
        o.destroy();
    }
}

void Block_sound::Sparks(ew::Collider& setter) {
    ew::require<ew::AudioSource>(*this, scene_names::parry_sound).play();
    if (!spark_pref) return;
    // The sparks appear at the point of the incoming collider nearest to the detector.
    const ew::Vec2 at = setter.closest_point(object().transform.position());
    ew::SceneObject& s = scene().instantiate(spark_pref, at, object().transform.rotation());
    spark = &s;
    s.destroy_after(0.4, /*real_time=*/false);
}

void kicker::on_trigger_enter(ew::Collider& other) {
    // Each part entered is charged separately: a foot entering two parts takes 2 * 25 = 50
    // stamina, down to zero at the least.
    if (auto* h = other.object().try_get<Hit_detector>()) h->Kicked();
    if (auto* h = other.object().try_get<AI_hit>()) h->Kicked();
}

void kicker::fixed_update() {
    // Before the next physics step, as for the blade: a kick landing in the step its fighter dies
    // in is a tie and counts.
    if (owner_dead_) object().set_active(false);
}
