#include "combat/Sword_script.hpp"

#include <algorithm>

#include "combat/Player_contr.hpp"
#include "combat/dagger_fly.hpp"
#include "platform/app/app.hpp"
#include "platform/core/dump.hpp"
#include "platform/physics/physics.hpp"

void Sword_script::Set_stamina_dam(float stamina, float max_stam) {
    damage = std::max(stamina / max_stam * damage_base, 1.0f);
}

void Sword_script::Void_by_hit() {
    if (!being_hit) voided_in_step_ = app().time().fixed_step_count();  // a parried blow stays void
    being_hit = true;
}

void Sword_script::Parried() {
    being_hit = true;
    voided_in_step_ = kNoStep;
}

bool Sword_script::Strikes() const {
    return !being_hit || voided_in_step_ == app().time().fixed_step_count();
}

void Sword_script::Set_enemy_sword(Player_contr* scr_link) {
    enemy = true;
    enemy_scr = scr_link;
}

void Sword_script::When_dead() {
    if (!object().try_get<ew::PhysicsBody>()) object().add<ew::PhysicsBody>();
    owner_dead_ = true;
}

void Sword_script::fixed_update() {
    // Before the next physics step rather than at once: a blow this blade lands in the step its
    // owner dies in is a tie, and counts like any other tie.
    if (!owner_dead_) return;
    if (auto* box = object().try_get<ew::BoxCollider>(); box && box->enabled()) box->set_enabled(false);
}

Sword_script* Sword_script::Blade_of(ew::Collider& c) {
    return c.is_trigger() ? c.object().try_get<Sword_script>() : nullptr;
}

void Sword_script::on_trigger_enter(ew::Collider& other) {
    if (!enemy) return;
    if (!other.object().try_get<dagger_fly>()) return;
    other.object().destroy();
    if (enemy_scr) enemy_scr->Set_dagger_miss();
}

void Sword_script::dump(ew::DumpWriter& out) const {
    out.field("damage", damage);
    out.field("being_hit", being_hit);
    out.field("force_attack", force_attack);
}
