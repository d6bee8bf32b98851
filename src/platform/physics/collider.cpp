/*
 * Stores collider settings and passes them on to the physics side. Setters keep the value first,
 * so they also work before a fixture exists; group, density and friction then go straight to a
 * live fixture, while offset and size changes only mark the shape dirty. Enabling looks up the
 * scene's PhysicsWorld and hands the collider to it. closest_point works from the object's current
 * transform and needs no fixture.
 */
#include "platform/physics/collider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/dump.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/circle_collider.hpp"
#include "platform/physics/physics_internal.hpp"
#include "platform/physics/physics_world.hpp"

namespace ew {

void Collider::set_trigger(bool trigger) {
    if (trigger == trigger_) return;
    trigger_ = trigger;
    if (registered_) world_->state().trigger_changed(*this);
}

void Collider::set_offset(Vec2 local) {
    offset_ = local;
    reshape();
}

void Collider::set_group(int group) {
    // Box2D keeps the group in 16 bits: unclamped, 40000 would wrap to -25536, and a negative
    // group never collides with itself where a positive one always does.
    group_ = std::clamp(group, -32768, 32767);
    if (!fixture_) return;
    b2Filter f = fixture_->GetFilterData();
    f.groupIndex = static_cast<int16>(group_);
    fixture_->SetFilterData(f);  // contacts that may no longer be are dropped in the next step
}

void Collider::set_density(float density) {
    density_ = std::max(density, 0.0f);
    if (!fixture_) return;
    fixture_->SetDensity(density_);
    // Box2D does not update the body's mass when a fixture's density changes.
    fixture_->GetBody()->ResetMassData();
}

void Collider::set_friction(float friction) {
    friction_ = std::max(friction, 0.0f);
    if (fixture_) fixture_->SetFriction(friction_);
}

void Collider::reshape() { shape_dirty_ = true; }

Vec2 Collider::closest_point(Vec2 p) const {
    const Decomposed d = decompose(object().transform.world_matrix());
    const float r = deg_to_rad(d.rotation);
    const float cs = std::cos(r), sn = std::sin(r);
    const Vec2 rel = p - d.position;
    // Only position and rotation are undone here; the scale goes into the shape's measurements
    // below.
    Vec2 q{cs * rel.x + sn * rel.y, -sn * rel.x + cs * rel.y};  // in the shape's frame
    if (shape_ == Shape::box) {
        Vec2 c, h;
        detail::PhysicsState::box_shape(*this, d.scale, &c, &h);
        const Vec2 clamped{std::clamp(q.x, c.x - h.x, c.x + h.x), std::clamp(q.y, c.y - h.y, c.y + h.y)};
        if (clamped == q) return p;
        q = clamped;
    } else {
        Vec2 c;
        float radius = 0;
        detail::PhysicsState::circle_shape(*this, d.scale, &c, &radius);
        const Vec2 v = q - c;
        const float len = v.length();
        if (len <= radius) return p;
        // Pulls the point back to the rim: with radius 1 and v = (3, 4), len is 5 and the offset
        // becomes (0.6, 0.8).
        q = c + v * (radius / len);
    }
    return d.position + Vec2{cs * q.x - sn * q.y, sn * q.x + cs * q.y};
}

void Collider::on_enable() {
    world_ = &scene().system<PhysicsWorld>();
    world_->state().collider_enabled(*this, *world_);
}

void Collider::on_disable() {
    if (registered_) world_->state().collider_disabled(*this);
}

void Collider::dump(DumpWriter& out) const {
    out.field("is_trigger", trigger_);
    if (group_ != 0) out.field("group", group_);
}

void BoxCollider::set_size(Vec2 size) {
    size_ = size;
    reshape();
}

void CircleCollider::set_radius(float radius) {
    radius_ = radius;
    reshape();
}

void set_collision_group(SceneObject& root, int group) {
    for (Collider* c : root.get_all<Collider>()) c->set_group(group);
    for (SceneObject* ch : root.children()) set_collision_group(*ch, group);
}

}  // namespace ew
