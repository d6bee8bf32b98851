#pragma once
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

class b2Joint;

namespace ew {

class PhysicsBody;
class PhysicsWorld;
class SceneObject;
namespace detail {
class PhysicsState;
}

// A revolute joint between this object's PhysicsBody and a connected PhysicsBody: the two
// turn freely about one shared point and do not collide with each other.
//
// The anchor is in this object's own coordinates (scale and mirror included), so a rag
// doll's anchor table works for a fighter facing either way. The joint is made before the
// next physics step from the placement of both bodies at that moment; until both bodies
// exist it waits. With no connected body named, the part hangs from a fixed point of the
// world. When either body is removed the joint breaks for good (it is not remade unless
// set_connected_body is called again). Disabling the component removes the joint; enabling
// it makes it anew from the placement then.
class HingeJoint : public Component {
public:
    HingeJoint() = default;
    HingeJoint(Vec2 anchor, PhysicsBody* connected) : anchor_(anchor) { set_connected_body(connected); }

    Vec2 anchor() const { return anchor_; }
    void set_anchor(Vec2 local);
    // The body to hang from; null hangs from the world. Held weakly.
    PhysicsBody* connected_body() const { return connected_.get(); }
    void set_connected_body(PhysicsBody* body);
    // The connected object's PhysicsBody as it is now (null if it has none: hangs from world).
    void set_connected_object(SceneObject& object);

    // A Box2D joint exists now.
    bool is_connected() const { return joint_ != nullptr; }
    // The anchor as carried by this body, and as carried by the connected body, in world
    // units; they part only while the solver is still closing a gap.
    Vec2 world_anchor() const;
    Vec2 connected_world_anchor() const;

    void on_enable() override;
    void on_disable() override;
    const char* kind() const override { return "hinge_joint"; }
    void dump(DumpWriter& out) const override;

private:
    friend class detail::PhysicsState;
    void mark();
    Vec2 anchor_;
    Ref<PhysicsBody> connected_;
    bool named_ = false;   // a connected body was given
    PhysicsWorld* world_ = nullptr;
    b2Joint* joint_ = nullptr;
    bool pending_ = false;
    bool registered_ = false;
};

}  // namespace ew
