#pragma once
// The 2D physics of one scene, over Box2D 2.4. Game code talks to the components
// (PhysicsBody, BoxCollider, CircleCollider, HingeJoint) and never sees a Box2D type.
//
// Units: positions in world units, angles in degrees (counter-clockwise), velocities in
// units (or degrees) per second of game time. One physics step is Time::kFixedStep.
//
// Where a collider lives in Box2D:
//   - on an object that has a PhysicsBody: a fixture of that body;
//   - otherwise, a trigger: no Box2D body, only its shape, placed from the object's world
//     transform before every step and tested for overlaps with b2TestOverlap against the other
//     such triggers and every fixture in the world (as a sensor on a dynamic body would be),
//     so animated parts cost no island of the solver each;
//   - otherwise, a solid collider with a PhysicsBody further up its chain: a fixture of an
//     engine-made, gravity-free dynamic body placed from the object's world transform before
//     every step. It pushes what it touches for one step and is put back by the scene: make
//     animated colliders triggers;
//   - otherwise (a solid collider with no body anywhere above it: ground, walls): a static
//     body, also placed from the transform when the transform changes.
#include <cstddef>
#include <memory>

#include "platform/core/math.hpp"
#include "platform/core/scene.hpp"

class b2World;

namespace ew {

namespace detail {
class PhysicsState;
}

// Box2D world of a scene: scene.system<PhysicsWorld>(). Created on first use (the first
// PhysicsBody or Collider that wakes creates it).
//
// Each physics step, after every component's fixed_update:
//   1. bodies whose transform was changed by code are moved there (teleport);
//   2. engine-made bodies of colliders are placed from their objects' world transforms;
//      shapes are rebuilt where the world scale changed (a fighter turning round);
//   3. pending hinges are made from the current placement;
//   4. the triggers without a body are tested for overlaps; Box2D steps by Time::kFixedStep
//      (8 velocity, 3 position iterations), finding the overlaps of the other fixtures;
//   5. every awake dynamic or kinematic body writes its world pose back into its object's
//      transform (parents before children; the scale is kept);
//   6. trigger "enter" and "leave" reports found in the step are delivered (see Collider).
// Nothing is simulated while the time scale is 0, since no physics step runs.
class PhysicsWorld final : public SceneSystem {
public:
    // About 2.75 units per metre (a fighter is about 5 units tall): earth gravity in units.
    // With 9.81 a falling fighter reads as a giant on the moon.
    static constexpr Vec2 kDefaultGravity{0.0f, -27.0f};

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    // Physics runs before the other systems of a step.
    int order() const override { return -100; }
    void fixed_step() override;
    void on_object_removed(SceneObject& obj) override;

    // Units per second squared. Wakes every body so a change is felt at once.
    Vec2 gravity() const;
    void set_gravity(Vec2 units_per_s2);

    // Box2D bodies in the world, the engine-made ones of solid colliders included (a trigger
    // without a body of its own has none).
    std::size_t body_count() const;
    // Trigger overlaps reported as entered and not yet left.
    std::size_t trigger_overlap_count() const;

    // The Box2D world, for engine code and benchmarks. Game code must not use it. Do not
    // create or destroy bodies or fixtures of engine components through it.
    b2World& native();

    Scene& scene() const { return scene_; }
    detail::PhysicsState& state() { return *state_; }

private:
    Scene& scene_;
    std::unique_ptr<detail::PhysicsState> state_;
};

}  // namespace ew
