/*
 * Flies a thrown dagger and reports its release and its misses. throw_trigger has the thrower call
 * Release_dagger, which creates the dagger and gives it speed, spin and damage; dagger_fly then
 * advances it each physics step until a contact or its own timer destroys it. dagger_miss_detect
 * tells its fighter when a dagger has passed.
 */
#include "combat/dagger_fly.hpp"

#include "combat/Player_contr.hpp"
#include "common/scene_names.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/anim/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/lookup.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/physics.hpp"

void dagger_fly::on_enable() {
    start_routine(Destroy());
    start_routine(Stop_whoosh());
    rb = object().try_get<ew::PhysicsBody>();
    flying = true;
    if (whoosh) whoosh->set_volume(ew::require<transfer_items>(*this, scene_names::logic).sound_vol);
}

void dagger_fly::fixed_update() {
    if (!flying) return;
    // Movement is already per physics step, so no time factor is applied: 0.4 covers 4 units in 10
    // steps.
    if (rb)
        rb->set_position(rb->position() + movement);
    else
        object().transform.set_position(object().transform.position() + movement);
    object().transform.local_rotation += rotation_z;
}

// Removes a dagger that has met nothing after four seconds of real time.
ew::Routine dagger_fly::Destroy() {
    co_await ew::wait_real(4.0);
    object().destroy();
}

ew::Routine dagger_fly::Stop_whoosh() {
    co_await ew::wait_real(1.5);
    if (whoosh) whoosh->stop();
}

void dagger_fly::dump(ew::DumpWriter& out) const {
    out.field("damage", damage);
    out.field("armor_pierce", armor_pierce);
}

void throw_trigger::on_disable() {
    // A scene being taken down switches everything off; that is no release. Nor is a recoil or
    // a knock-down putting the release away: only the throw clip lets the dagger go.
    if (!player || scene().tearing_down()) return;
    for (Player_contr* f : player->get_all<Player_contr>())
        if (f->alive && f->player_anim && f->player_anim->current_clip_name() == "throw") f->Release_dagger();
}

void dagger_miss_detect::on_trigger_exit(ew::Collider& other) {
    if (other.object().try_get<dagger_fly>() && script) script->Set_dagger_miss();
}
