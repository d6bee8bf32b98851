#pragma once
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

class b2Body;

namespace ew {

class PhysicsWorld;
class SceneObject;
namespace detail {
class PhysicsState;
}

enum class BodyType {
    Dynamic,    // moved by gravity, velocity and contacts
    Kinematic,  // moved by its velocity only; meets dynamic bodies only
    Static,     // never moves by itself
};

// A Box2D body that drives its object's world pose. One per object.
//
// The body is made when the component first becomes active, from the object's world
// transform at that moment (position and rotation; a mirrored or scaled parent is kept in
// the object's scale and in the colliders' shapes). Colliders on the same object become its
// fixtures. Removing the component destroys the Box2D body (at the end of the frame; it
// stops taking part at once); its colliders then fall back to engine-made bodies, and hinges
// on it break. Disabling it (or its object) takes it out of the simulation: its colliders
// report nothing and their overlaps are forgotten without a "leave".
//
// After each step the body's world pose is written into the transform. The body ignores its
// parent's motion: to move it, use set_position / set_rotation, or write the transform;
// a transform changed by code is picked up (as a teleport) before the next step.
//
// Before the body exists (a component added inside a template build), the setters store
// their values and the body starts with them.
class PhysicsBody final : public Component {
public:
    explicit PhysicsBody(BodyType type = BodyType::Dynamic) : type_(type) {}

    BodyType type() const { return type_; }
    void set_type(BodyType type);

    // Units per second, world axes.
    Vec2 velocity() const;
    void set_velocity(Vec2 units_per_second);
    // Degrees per second, counter-clockwise.
    float angular_velocity() const;
    void set_angular_velocity(float degrees_per_second);

    // World position of the body origin (the object's position). Setting it teleports the
    // body and moves the transform at once; the velocity is kept.
    Vec2 position() const;
    void set_position(Vec2 world);
    // World rotation in degrees. Setting it teleports like set_position.
    float rotation() const;
    void set_rotation(float world_degrees);

    // Multiplies the world's gravity for this body; 0 floats. Dynamic bodies only.
    float gravity_scale() const { return gravity_scale_; }
    void set_gravity_scale(float scale);
    // A body with fixed rotation is never turned by contacts or joints.
    bool fixed_rotation() const { return fixed_rotation_; }
    void set_fixed_rotation(bool fixed);
    // Velocity loss per second (0 none); calms a rag doll.
    void set_damping(float linear, float angular);

    // Mass from the colliders' areas times their densities; 0 before the body exists.
    float mass() const;
    // A Box2D body exists (the component has been active at least once and is not removed).
    bool exists() const { return body_ != nullptr; }

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    const char* kind() const override { return "physics_body"; }
    void dump(DumpWriter& out) const override;

private:
    friend class detail::PhysicsState;
    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    BodyType type_;
    Vec2 velocity_;
    float angular_velocity_ = 0.0f;
    float gravity_scale_ = 1.0f;
    bool fixed_rotation_ = false;
    float linear_damping_ = 0.0f;
    float angular_damping_ = 0.0f;
    // The transform as last written or read by the world, to notice changes made by code.
    Vec2 synced_position_;
    float synced_rotation_ = 0.0f;
    SceneObject* synced_parent_ = nullptr;
    Vec2 synced_lossy_{1.0f, 1.0f};
    Vec2 world_scale_{1.0f, 1.0f};  // the mirror and scale the fixtures were cut for
};

}  // namespace ew
