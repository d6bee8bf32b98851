/*
 * Both components wait for a condition and act in fixed_update: Sword_rest for the sword to gain a
 * PhysicsBody, Kick_landed for a contact with a Hit_receiver.
 */
#include "combat/rig_parts.hpp"

#include "combat/hit_receivers.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/physics.hpp"

void Sword_rest::fixed_update() {
    if (rest && !rest->enabled() && object().try_get<ew::PhysicsBody>()) rest->set_enabled(true);
}

void Kick_landed::on_trigger_enter(ew::Collider& other) {
    if (other.object().try_get<Hit_receiver>()) landed_ = true;
}

void Kick_landed::fixed_update() {
    if (landed_) object().set_active(false);
}
