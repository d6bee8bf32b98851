// Hinges and rag dolls: parts that get bodies at death keep their place, hang together while
// they fall, and hinges break cleanly when a body goes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/physics.hpp"
#include "support/support.hpp"

using namespace ew;

namespace {

struct PartDef {
    const char* name;
    const char* rig_parent;  // where the animation rig holds it
    const char* connect;     // what it hangs from once loose
    Vec2 local;
    float rotation;
    Vec2 size;
    Vec2 anchor;
};

// A small fighter rig; anchors as the death code's table gives them.
const PartDef kParts[] = {
    {"torso_sprite", "fighter", nullptr, {0, 0.5f}, 0, {1, 2}, {0, 0}},
    {"head_sprite", "torso_sprite", "torso_sprite", {0, 1.6f}, 90, {1, 0.8f}, {-0.57f, 0}},
    {"left arm", "torso_sprite", "torso_sprite", {0.3f, 0.4f}, 0, {0.3f, 1}, {0, 0.49f}},
    {"left lower arm", "torso_sprite", "left arm", {0.3f, -0.58f}, 0, {0.3f, 1}, {0, 0.49f}},
    {"leg image", "torso_sprite", "torso_sprite", {0.2f, -1.6f}, 10, {0.35f, 1.2f}, {0, 0.6f}},
    {"lower leg image", "leg image", "leg image", {0, -1.2f}, -10, {0.35f, 1.2f}, {0, 0.6f}},
};

// Runs a callback when something enters its object: the killing blow.
class OnHit : public Component {
public:
    std::function<void()> action;
    void on_trigger_enter(Collider&) override {
        if (action) std::exchange(action, nullptr)();
    }
};

struct Ragdoll : ::testing::Test {
    testing_support::TestApp app;
    Scene* scene = nullptr;
    void SetUp() override {
        app->register_scene(0, {"physics", [](Scene&) {}, {}});
        app->load_scene_now(0);
        scene = app->scene();
        SceneObject& ground = scene->create("ground");
        ground.transform.local_position = {0, -0.5f};  // top at y = 0
        ground.add<BoxCollider>(Vec2{60, 1});
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) app->step_frame(Time::kFixedStep);
    }
    SceneObject& part(const char* name) { return *scene->find_any(name); }

    SceneObject& build_fighter(float facing) {
        SceneObject& fighter = scene->create("fighter");
        fighter.transform.local_position = {4, 3.5f};
        fighter.transform.local_scale = {facing, 1};
        fighter.add<BoxCollider>(Vec2{1, 6});  // stands with its feet just above the ground
        fighter.add<PhysicsBody>().set_fixed_rotation(true);
        for (const PartDef& d : kParts) {
            SceneObject& p = scene->create(d.name, &part(d.rig_parent));
            p.transform.local_position = d.local;
            p.transform.local_rotation = d.rotation;
            p.add<BoxCollider>(d.size).set_trigger(true);
        }
        set_collision_group(fighter, -1);
        return fighter;
    }

    // What the death code does, in its order.
    void die(SceneObject& fighter, float facing) {
        fighter.remove_component(fighter.get<PhysicsBody>());
        fighter.get<BoxCollider>().set_enabled(false);
        for (const PartDef& d : kParts) {
            SceneObject& p = part(d.name);
            p.add<PhysicsBody>();
            p.get<BoxCollider>().set_trigger(false);
            if (!d.connect) continue;
            SceneObject& connect = part(d.connect);
            auto& j = p.add<HingeJoint>();
            j.set_connected_body(connect.try_get<PhysicsBody>());
            j.set_anchor(d.anchor);
            p.set_parent(&connect);
        }
    }
    // The struck part flies away from where the fighter faced.
    void fling(const char* name, float facing) {
        part(name).get<PhysicsBody>().set_velocity({facing > 0 ? -40.0f : 40.0f, 0});
    }
};

TEST_F(Ragdoll, PartsHangTogetherWhenTheFighterFallsApart) {
    for (float facing : {1.0f, -1.0f}) {
        SCOPED_TRACE(facing > 0 ? "facing right" : "facing left (mirrored)");
        SetUp();
        SceneObject& fighter = build_fighter(facing);
        steps(30);  // stands on the ground

        struct Placement {
            Vec2 position;
            float rotation;
        };
        std::vector<Placement> before;
        bool died = false;
        auto& blow = part("head_sprite").add<OnHit>();
        blow.action = [&] {
            for (const PartDef& d : kParts)
                before.push_back({part(d.name).transform.position(), part(d.name).transform.rotation()});
            die(fighter, facing);
            died = true;
        };
        SceneObject& sword = scene->create("sword");
        sword.transform.set_position(part("head_sprite").transform.position());
        sword.add<BoxCollider>(Vec2{0.2f, 0.2f}).set_trigger(true);
        sword.set_active(true);
        steps(1);
        ASSERT_TRUE(died);
        sword.destroy();

        // Every part is still where it stood, its body made there.
        for (std::size_t i = 0; i < std::size(kParts); ++i) {
            SceneObject& p = part(kParts[i].name);
            SCOPED_TRACE(kParts[i].name);
            EXPECT_NEAR(p.transform.position().x, before[i].position.x, 1e-4f);
            EXPECT_NEAR(p.transform.position().y, before[i].position.y, 1e-4f);
            EXPECT_NEAR(p.transform.rotation(), before[i].rotation, 1e-3f);
            EXPECT_NEAR(p.get<PhysicsBody>().position().x, before[i].position.x, 1e-4f);
            EXPECT_NEAR(p.get<PhysicsBody>().rotation(), before[i].rotation, 1e-3f);
        }
        steps(1);
        for (std::size_t i = 0; i < std::size(kParts); ++i) {
            const Vec2 moved = part(kParts[i].name).transform.position() - before[i].position;
            EXPECT_LT(moved.length(), 0.03f) << kParts[i].name << " jumped on its first step";
        }
        fling("head_sprite", facing);
        steps(1);
        EXPECT_GT(part("head_sprite").transform.position().x * -facing, before[1].position.x * -facing + 0.3f)
            << "the head flies away from the facing";

        steps(150);
        for (const PartDef& d : kParts) {
            SCOPED_TRACE(d.name);
            SceneObject& p = part(d.name);
            EXPECT_GT(p.transform.position().y, 0.0f) << "fell through the ground";
            EXPECT_LT(p.transform.position().y, 1.5f) << "did not fall";
            if (!d.connect) continue;
            auto& j = p.get<HingeJoint>();
            ASSERT_TRUE(j.is_connected());
            EXPECT_LT((j.world_anchor() - j.connected_world_anchor()).length(), 0.05f);
            // The drawn part and its body agree on where the anchor is.
            EXPECT_LT((p.transform.transform_point(d.anchor) - j.world_anchor()).length(), 1e-3f);
        }
        EXPECT_GT(fighter.transform.lossy_scale().x * facing, 0.0f);
    }
}

TEST_F(Ragdoll, HingeBreaksWhenItsConnectedBodyGoes) {
    SceneObject& upper = scene->create("upper");
    upper.transform.local_position = {0, 5};
    upper.add<BoxCollider>(Vec2{0.3f, 1});
    upper.add<PhysicsBody>(BodyType::Static);
    SceneObject& lower = scene->create("lower");
    lower.transform.local_position = {0, 4};
    lower.add<BoxCollider>(Vec2{0.3f, 1});
    auto& rb = lower.add<PhysicsBody>();
    auto& j = lower.add<HingeJoint>(Vec2{0, 0.5f}, &upper.get<PhysicsBody>());
    steps(20);
    ASSERT_TRUE(j.is_connected());
    EXPECT_NEAR(lower.transform.position().y, 4.0f, 0.01f);  // hangs

    upper.remove_component(upper.get<PhysicsBody>());
    steps(1);
    EXPECT_FALSE(j.is_connected());
    EXPECT_EQ(j.connected_body(), nullptr);
    steps(20);
    EXPECT_FALSE(j.is_connected());  // not remade from nothing
    EXPECT_LT(rb.velocity().y, -5.0f);

    // Removing the object that carries the hinge, or the part itself, is just as clean.
    upper.destroy();
    lower.destroy();
    steps(2);
    EXPECT_EQ(scene->system<PhysicsWorld>().body_count(), 1u);  // the ground
}

TEST_F(Ragdoll, HingeWithoutConnectedBodyHangsFromTheWorld) {
    SceneObject& bob = scene->create("bob");
    bob.transform.local_position = {0, 5};
    bob.transform.local_rotation = 60;  // starts off to one side
    bob.add<BoxCollider>(Vec2{0.2f, 2});
    bob.add<PhysicsBody>();
    auto& j = bob.add<HingeJoint>(Vec2{0, 1}, nullptr);
    const Vec2 pivot = bob.transform.transform_point({0, 1});
    ASSERT_NEAR(pivot.y, 5.5f, 1e-4f);
    float lowest = 10;
    for (int i = 0; i < 100; ++i) {
        steps(1);
        lowest = std::min(lowest, bob.transform.position().y);
        ASSERT_LT((j.world_anchor() - pivot).length(), 0.02f) << "step " << i;
    }
    EXPECT_LT(lowest, 4.52f);  // swung down through the bottom, one unit under the pivot
}

TEST_F(Ragdoll, HingeWaitsForItsBodies) {
    SceneObject& a = scene->create("a");
    a.transform.local_position = {0, 5};
    a.add<BoxCollider>();
    SceneObject& b = scene->create("b");
    b.transform.local_position = {1, 5};
    b.add<BoxCollider>();
    auto& j = b.add<HingeJoint>();
    j.set_anchor({-0.5f, 0});
    j.set_connected_object(a);  // no body yet: hangs from the world once b has a body
    steps(2);
    EXPECT_FALSE(j.is_connected());
    auto& ra = a.add<PhysicsBody>();
    b.add<PhysicsBody>();
    j.set_connected_body(&ra);
    steps(1);
    ASSERT_TRUE(j.is_connected());
    steps(60);
    EXPECT_LT((j.world_anchor() - j.connected_world_anchor()).length(), 0.05f);
    EXPECT_NEAR((b.transform.position() - a.transform.position()).length(), 1.0f, 0.05f);
}

}  // namespace
