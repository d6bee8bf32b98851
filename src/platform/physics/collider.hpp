#pragma once
#include <cstdint>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

class b2Fixture;

namespace ew {

class PhysicsBody;
class PhysicsWorld;
class SceneObject;
namespace detail {
class PhysicsState;
struct Proxy;
struct FreeTrigger;
}  // namespace detail

// Base of BoxCollider and CircleCollider: a shape on the object, in the object's own
// coordinates (the world transform's scale and mirror apply to size, radius and offset).
// Where the shape lives in Box2D is explained in physics_world.hpp.
//
// Trigger reports. A trigger overlaps without pushing. When two colliders start to overlap
// and at least one of them is a trigger, every enabled component on BOTH objects gets
// on_trigger_enter(the other collider), once; when they stop overlapping, on_trigger_exit,
// once. Two solid colliders push each other and report nothing.
//   - Reports are gathered during the Box2D step and delivered after it, so a handler may
//     create, remove, re-parent objects and switch colliders.
//   - A report is dropped when, at delivery, either collider is disabled, removed, or its
//     object is inactive or marked for removal (so a dagger removed by the first body part
//     it meets does not reach a second one in the same step).
//   - Disabling a collider (or its object, or its body) forgets its overlaps WITHOUT a
//     "leave"; enabling it again while overlapping reports "enter" again at the next step.
//   - Changing size, offset, group or the trigger flag keeps an ongoing overlap as it is:
//     no "leave" then "enter", only the real change of state is reported.
//   - Colliders of the same object never meet each other.
//
// Groups: colliders whose group is the same negative number never meet (one fighter's sword,
// kicker, block detector and daggers against its own body parts). 0 means no group; a
// positive group makes its colliders always meet. Range −32768..32767.
class Collider : public Component {
public:
    bool is_trigger() const { return trigger_; }
    void set_trigger(bool trigger);
    // Shape centre in the object's own coordinates.
    Vec2 offset() const { return offset_; }
    void set_offset(Vec2 local);
    int group() const { return group_; }
    void set_group(int group);
    // Mass per unit area (default 1) and friction (default 0.4) for solid contacts.
    float density() const { return density_; }
    void set_density(float density);
    float friction() const { return friction_; }
    void set_friction(float friction);

    // The point of this collider's shape, placed as its object is now, closest to a world
    // point; the point itself when it lies inside. Works on disabled colliders too.
    Vec2 closest_point(Vec2 world_point) const;
    // The PhysicsBody this collider is a fixture of, or null (engine-made body, or none yet).
    PhysicsBody* attached_body() const { return attached_; }

    void on_enable() override;
    void on_disable() override;
    void dump(DumpWriter& out) const override;

protected:
    enum class Shape { box, circle };
    explicit Collider(Shape shape) : shape_(shape) {}
    // The shape changed: it is rebuilt before the next step.
    void reshape();

    Shape shape_;
    Vec2 size_{1.0f, 1.0f};
    float radius_ = 0.5f;

private:
    friend class detail::PhysicsState;
    Vec2 offset_;
    bool trigger_ = false;
    int group_ = 0;
    float density_ = 1.0f;
    float friction_ = 0.4f;

    // Kept by the world.
    PhysicsWorld* world_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    PhysicsBody* attached_ = nullptr;  // own body the fixture is on
    detail::Proxy* proxy_ = nullptr;   // or the engine-made body it is on
    detail::FreeTrigger* free_ = nullptr;  // or, a trigger without a body, its own shape
    std::uint32_t serial_ = 0;         // orders reports, stable across runs
    std::uint64_t epoch_ = 0;          // body layout it was placed for
    SceneObject* parent_seen_ = nullptr;
    Vec2 built_scale_{1.0f, 1.0f};
    bool shape_dirty_ = false;
    bool registered_ = false;
};

// Sets the group of every collider in the tree under root (inactive ones included): a
// fighter's template calls it once with the fighter's negative group.
void set_collision_group(SceneObject& root, int group);

}  // namespace ew
