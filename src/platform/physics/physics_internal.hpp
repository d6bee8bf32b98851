#pragma once
// Shared by the physics sources only: the Box2D side of the world. Never include it from
// game code.
#include <box2d/box2d.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/scene_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/physics_body.hpp"

namespace ew::detail {

inline b2Vec2 to_b2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 from_b2(const b2Vec2& v) { return {v.x, v.y}; }

// Engine-made body that carries the colliders of one object with no PhysicsBody of its own.
struct Proxy {
    SceneObject* object = nullptr;
    b2Body* body = nullptr;
    bool dynamic = false;
    int users = 0;
    Vec2 position;
    float rotation = 0.0f;
    Vec2 scale{1.0f, 1.0f};
    Affine placed;  // the world matrix position, rotation and scale were read from
};

// A trigger on an object with no PhysicsBody (a body part, a sword the animation moves): no
// Box2D body, which would cost an island and the solver's timers every step, only its shape
// placed from the object's world transform. Each step, before Box2D's, its overlaps with the
// other free triggers (a sweep along x) and with the fixtures of Box2D's bodies (Box2D's broad
// phase) are tested with b2TestOverlap: the test Box2D makes for a sensor contact, on the same
// transforms.
struct FreeTrigger {
    Collider* collider = nullptr;
    b2PolygonShape box;
    b2CircleShape circle;
    b2Transform xf;
    Vec2 position;
    float rotation = 0.0f;
    Vec2 scale{1.0f, 1.0f};
    Affine placed;
    b2AABB aabb;  // tight, this step
    bool is_box = true;
    const b2Shape& shape() const { return is_box ? static_cast<const b2Shape&>(box) : circle; }
};

// Two colliders whose fixtures touch (or touched until this step).
struct TouchPair {
    Collider* a = nullptr;  // lower serial
    Collider* b = nullptr;
    int touching = 0;       // Box2D contacts touching now, plus one when `tested`
    bool reported = false;  // "enter" delivered, "leave" not yet
    bool tested = false;    // a free trigger's own test found them overlapping
    std::uint64_t tested_step = 0;
};

class PhysicsState final : public b2ContactListener, public b2DestructionListener {
public:
    explicit PhysicsState(Vec2 gravity);
    ~PhysicsState() override;

    // From the components.
    void body_enabled(PhysicsBody& b, PhysicsWorld& w);
    void body_disabled(PhysicsBody& b);
    void body_destroyed(PhysicsBody& b);
    void collider_enabled(Collider& c, PhysicsWorld& w);
    void collider_disabled(Collider& c);
    void trigger_changed(Collider& c);
    void joint_enabled(HingeJoint& j, PhysicsWorld& w);
    void joint_disabled(HingeJoint& j);
    void joint_changed(HingeJoint& j);
    void object_removed(SceneObject& o);

    void step(float dt);
    std::size_t reported_count() const;

    // The shape of a collider cut for a world scale, in a frame that turns and moves with
    // the object; box as centre + half size, circle as centre + radius.
    static void box_shape(const Collider& c, Vec2 scale, Vec2* centre, Vec2* half);
    static void circle_shape(const Collider& c, Vec2 scale, Vec2* centre, float* radius);

    b2World world;

private:
    // b2ContactListener: only counting; nothing of the scene is touched inside the step.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    // b2DestructionListener: Box2D removed a joint or fixture along with its body.
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

    void sync_bodies();
    void place_proxies();
    void wake_around(b2Body& body);
    void resolve(Collider& c);
    void attach(Collider& c, PhysicsBody* own, bool dynamic_proxy);
    void detach(Collider& c);
    void build_fixture(Collider& c);
    void destroy_fixture(Collider& c);
    void acquire_free(Collider& c);
    void release_free(Collider& c);
    void shape_free(FreeTrigger& f);
    void place_free();
    void test_free();
    void test_free_pair(FreeTrigger& a, FreeTrigger& b);
    void touch_tested(Collider* a, Collider* b);
    Proxy& acquire_proxy(SceneObject& o, bool dynamic);
    void release_proxy(Proxy* p);
    void build_joint(HingeJoint& j);
    b2Body* world_anchor();
    void write_back();
    void dispatch();
    void forget_pairs(const Collider& c);

    std::vector<PhysicsBody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<HingeJoint*> joints_;
    std::vector<std::unique_ptr<Proxy>> proxies_;
    std::vector<std::unique_ptr<FreeTrigger>> free_;
    std::vector<FreeTrigger*> sweep_;  // free triggers by the left edge of their box
    // A fixture of a body near the free triggers this step: its broad-phase box and its own.
    struct NearFixture {
        b2Fixture* fixture;
        Collider* collider;
        b2AABB fat;
        b2AABB tight;
    };
    std::vector<NearFixture> near_;
    std::uint64_t step_ = 0;
    std::map<std::uint64_t, TouchPair> pairs_;
    bool pairs_dirty_ = false;
    std::uint64_t epoch_ = 1;  // bumped whenever a PhysicsBody comes or goes
    std::uint32_t next_serial_ = 1;
    b2Body* anchor_ = nullptr;
    std::vector<std::pair<int, PhysicsBody*>> scratch_;

    // The world matrix of an object in this placement pass, which place_proxies starts (see
    // Transform::PassMemo).
    Affine world_of(const SceneObject& o);
    std::uint64_t pass_ = 0;

    struct Report {
        Ref<Collider> a, b;
        bool enter;
    };
    std::vector<Report> reports_;
    std::vector<Ref<Component>> receivers_;
};

}  // namespace ew::detail
