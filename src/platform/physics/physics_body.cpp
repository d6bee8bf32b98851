/*
 * Keeps a component's settings and its Box2D body in agreement. Setters store the value and, once
 * the body exists, pass it on; body_enabled reads the stored values when it makes the body. Pose
 * has no stored copy here: it goes to the transform first. Getters for motion and pose prefer the
 * live body, because the simulation changes it without updating the stored values.
 */
#include "platform/physics/physics_body.hpp"

#include <cmath>

#include "platform/core/dump.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/physics_internal.hpp"
#include "platform/physics/physics_world.hpp"

namespace ew {

using detail::from_b2;
using detail::to_b2;

namespace {

b2BodyType b2_type(BodyType t) {
    switch (t) {
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

const char* type_name(BodyType t) {
    switch (t) {
        case BodyType::Kinematic: return "kinematic";
        case BodyType::Static: return "static";
        default: return "dynamic";
    }
}

}  // namespace

void PhysicsBody::set_type(BodyType type) {
    type_ = type;
    if (body_) body_->SetType(b2_type(type));
}

Vec2 PhysicsBody::velocity() const { return body_ ? from_b2(body_->GetLinearVelocity()) : velocity_; }

void PhysicsBody::set_velocity(Vec2 v) {
    velocity_ = v;
    if (body_) body_->SetLinearVelocity(to_b2(v));
}

float PhysicsBody::angular_velocity() const {
    return body_ ? rad_to_deg(body_->GetAngularVelocity()) : angular_velocity_;
}

void PhysicsBody::set_angular_velocity(float dps) {
    angular_velocity_ = dps;
    if (body_) body_->SetAngularVelocity(deg_to_rad(dps));
}

Vec2 PhysicsBody::position() const { return body_ ? from_b2(body_->GetPosition()) : object().transform.position(); }

float PhysicsBody::rotation() const {
    if (!body_) return object().transform.rotation();
    // Box2D's angle keeps growing over full turns, so it is folded into (-180, 180]: 630 leaves
    // 270 and gives -90, while -180 becomes 180.
    float d = std::fmod(rad_to_deg(body_->GetAngle()), 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

void PhysicsBody::set_position(Vec2 world) {
    Transform& t = object().transform;
    t.set_position(world);
    if (!body_) return;
    body_->SetTransform(to_b2(world), body_->GetAngle());
    // SetTransform does not wake a sleeping body, which would otherwise stay hanging at its new
    // place.
    body_->SetAwake(true);
    // Read after the transform was written, so sync_bodies sees no difference and does not
    // teleport the body again. The rotation's copy is left alone, so a turn written to the
    // transform by code is still noticed.
    synced_position_ = t.local_position;
    synced_parent_ = object().parent();
}

void PhysicsBody::set_rotation(float world_degrees) {
    Transform& t = object().transform;
    t.set_rotation(world_degrees);
    if (!body_) return;
    body_->SetTransform(body_->GetPosition(), deg_to_rad(world_degrees));
    body_->SetAwake(true);
    synced_rotation_ = t.local_rotation;
    synced_parent_ = object().parent();
}

void PhysicsBody::set_gravity_scale(float scale) {
    gravity_scale_ = scale;
    if (!body_) return;
    body_->SetGravityScale(scale);
    // A sleeping body is not integrated and would ignore the new scale.
    body_->SetAwake(true);
}

void PhysicsBody::set_fixed_rotation(bool fixed) {
    fixed_rotation_ = fixed;
    if (body_) body_->SetFixedRotation(fixed);
}

void PhysicsBody::set_damping(float linear, float angular) {
    linear_damping_ = linear;
    angular_damping_ = angular;
    if (!body_) return;
    body_->SetLinearDamping(linear);
    body_->SetAngularDamping(angular);
}

float PhysicsBody::mass() const { return body_ ? body_->GetMass() : 0.0f; }

void PhysicsBody::on_enable() {
    world_ = &scene().system<PhysicsWorld>();
    world_->state().body_enabled(*this, *world_);
}

void PhysicsBody::on_disable() {
    // Only disables the Box2D body, which keeps its state for the next enable; on_destroy is what
    // frees it. A component never enabled has no world_.
    if (world_) world_->state().body_disabled(*this);
}

void PhysicsBody::on_destroy() {
    if (world_) world_->state().body_destroyed(*this);
}

void PhysicsBody::dump(DumpWriter& out) const {
    out.field("type", type_name(type_));
    out.field("velocity", velocity());
}

}  // namespace ew
