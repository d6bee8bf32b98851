/*
 * Stores what a hinge should join and leaves making the Box2D joint to the world's PhysicsState,
 * which does so at its next step.
 */
#include "platform/physics/hinge_joint.hpp"

#include "platform/core/dump.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/physics_internal.hpp"
#include "platform/physics/physics_world.hpp"

namespace ew {

void HingeJoint::set_anchor(Vec2 local) {
    anchor_ = local;
    mark();
}

void HingeJoint::set_connected_body(PhysicsBody* body) {
    connected_.reset(body);
    // Since connected_ is weak, it also reads null once the body is gone; this flag keeps that
    // case from hanging the hinge from the world.
    named_ = body != nullptr;
    mark();
}

void HingeJoint::set_connected_object(SceneObject& object) { set_connected_body(object.try_get<PhysicsBody>()); }

void HingeJoint::mark() {
    // The constructor gets here before world_ is set.
    if (registered_) world_->state().joint_changed(*this);
}

Vec2 HingeJoint::world_anchor() const {
    return joint_ ? detail::from_b2(joint_->GetAnchorA()) : object().transform.transform_point(anchor_);
}

Vec2 HingeJoint::connected_world_anchor() const {
    return joint_ ? detail::from_b2(joint_->GetAnchorB()) : world_anchor();
}

void HingeJoint::on_enable() {
    world_ = &scene().system<PhysicsWorld>();
    world_->state().joint_enabled(*this, *world_);
}

void HingeJoint::on_disable() {
    if (registered_) world_->state().joint_disabled(*this);
}

void HingeJoint::dump(DumpWriter& out) const { out.field("connected", is_connected()); }

}  // namespace ew
