#pragma once
// The thrown dagger, its release from the throw animation, and the computer fighter's detector
// of daggers that flew past.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace ew {
class PhysicsBody;
class AudioSource;
}  // namespace ew
class Player_contr;

class dagger_fly : public ew::Component {
public:
    ew::Ref<ew::AudioSource> whoosh;
    float damage = 0;
    float armor_pierce = 0;

    void Set_move_speed(float temp) { movement = {temp, 0}; }
    void Set_rotation_speed(float speed) { rotation_z = speed; }
    void Set_damage(float temp) { damage = temp; }
    void Set_armor_p(float temp) { armor_pierce = temp; }

    void on_enable() override;
    void fixed_update() override;
    const char* kind() const override { return "dagger_fly"; }
    void dump(ew::DumpWriter& out) const override;

    ew::Vec2 movement_per_step() const { return movement; }
    float rotation_per_step() const { return rotation_z; }

private:
    ew::Routine Destroy();
    ew::Routine Stop_whoosh();
    ew::Vec2 movement;
    float rotation_z = 0;  // degrees about z per physics step
    ew::Ref<ew::PhysicsBody> rb;
    bool flying = false;
};

// On the object that the throw animation switches on and then off: off, in the throw clip, is
// the release.
class throw_trigger : public ew::Component {
public:
    ew::Ref<ew::SceneObject> player;
    void on_disable() override;
    const char* kind() const override { return "throw_trigger"; }
};

// Behind the computer fighter: a dagger leaving it has missed.
class dagger_miss_detect : public ew::Component {
public:
    ew::Ref<Player_contr> script;
    void on_trigger_exit(ew::Collider& other) override;
    const char* kind() const override { return "dagger_miss_detect"; }
};
