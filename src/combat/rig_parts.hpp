#pragma once
// Small pieces of the fighter's rig that keep the layout honest.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace ew {
class BoxCollider;
}

// A dead fighter's sword gets a body and loses its blade collider; this switches on a solid rest
// collider then, so the sword drops onto the ground instead of through it. The rest is no blade
// (Sword_script::Blade_of): whoever it falls on or walks over it takes nothing.
class Sword_rest : public ew::Component {
public:
    ew::Ref<ew::BoxCollider> rest;
    void fixed_update() override;
    const char* kind() const override { return "Sword_rest"; }
};

// On the kicking foot: once the foot has met a body part, it is put away at the next physics
// step. Every part it entered in the landing step is kicked; a foot sweeping on through a close
// opponent's knee, thigh and belly in the steps after does not kick again.
class Kick_landed : public ew::Component {
public:
    void on_enable() override { landed_ = false; }
    void on_trigger_enter(ew::Collider& other) override;
    void fixed_update() override;
    const char* kind() const override { return "Kick_landed"; }

private:
    bool landed_ = false;
};
