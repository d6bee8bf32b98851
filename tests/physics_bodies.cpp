// Physics bodies: motion by type, resting on static ground, removal during play, placement
// under a mirrored parent, transforms moved by code, the dump, and closest points.
#include <gtest/gtest.h>

#include <string>

#include "platform/app/app.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/physics.hpp"
#include "support/support.hpp"

using namespace ew;

namespace {

int g_enters = 0;
class Counter : public Component {
public:
    void on_trigger_enter(Collider&) override { ++g_enters; }
};

struct Bodies : ::testing::Test {
    testing_support::TestApp app;
    Scene* scene = nullptr;
    void SetUp() override {
        g_enters = 0;
        app->register_scene(0, {"physics", [](Scene&) {}, {}});
        app->load_scene_now(0);
        scene = app->scene();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) app->step_frame(Time::kFixedStep);
    }
    PhysicsWorld& world() { return scene->system<PhysicsWorld>(); }
};

void expect_near(Vec2 a, Vec2 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
}

TEST_F(Bodies, MotionFollowsTheBodyType) {
    struct Case {
        const char* name;
        BodyType type;
        float gravity_scale;
        Vec2 velocity;
        Vec2 after_one_second;
    };
    // Box2D integrates velocity first: after n steps a body from rest has fallen g dt² n(n+1)/2.
    const float g = -PhysicsWorld::kDefaultGravity.y;
    const float fall = g * Time::kFixedStep * Time::kFixedStep * 50 * 51 / 2;
    const Case cases[] = {
        {"dynamic falls", BodyType::Dynamic, 1.0f, {0, 0}, {0, -fall}},
        {"dynamic with gravity 0 keeps its velocity", BodyType::Dynamic, 0.0f, {3, 1}, {3, 1}},
        {"half gravity falls half as far", BodyType::Dynamic, 0.5f, {0, 0}, {0, -fall / 2}},
        {"kinematic ignores gravity", BodyType::Kinematic, 1.0f, {-2, 0}, {-2, 0}},
        {"static stays", BodyType::Static, 1.0f, {5, 5}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SceneObject& o = scene->create("o");
        o.add<BoxCollider>();
        auto& rb = o.add<PhysicsBody>(c.type);
        rb.set_gravity_scale(c.gravity_scale);
        rb.set_velocity(c.velocity);
        steps(50);
        expect_near(o.transform.position(), c.after_one_second, 1e-3f, "transform");
        expect_near(rb.position(), c.after_one_second, 1e-3f, "body");
    }
}

TEST_F(Bodies, DynamicBodyRestsOnStaticGroundBetweenWalls) {
    SceneObject& ground = scene->create("ground");
    ground.add<BoxCollider>(Vec2{40, 1});  // top at y = 0.5
    for (float x : {-3.0f, 3.0f}) {
        SceneObject& wall = scene->create("wall");
        wall.transform.local_position = {x, 5};
        wall.add<BoxCollider>(Vec2{1, 10});  // inner faces at x = ±2.5
    }
    SceneObject& fighter = scene->create("fighter");
    fighter.transform.local_position = {0, 4};
    fighter.add<BoxCollider>(Vec2{1, 5});
    auto& rb = fighter.add<PhysicsBody>();
    rb.set_fixed_rotation(true);
    steps(100);
    EXPECT_NEAR(fighter.transform.position().y, 3.0f, 0.03f);  // half its height above the top
    EXPECT_NEAR(rb.velocity().y, 0.0f, 0.05f);
    // Pushed against a wall it stops there.
    for (int i = 0; i < 60; ++i) {
        rb.set_velocity({8, rb.velocity().y});
        steps(1);
    }
    EXPECT_NEAR(fighter.transform.position().x, 2.0f, 0.03f);
    EXPECT_NEAR(fighter.transform.rotation(), 0.0f, 1e-4f);
}

TEST_F(Bodies, RemovingTheComponentRemovesTheBox2DBody) {
    SceneObject& o = scene->create("o");
    o.add<BoxCollider>().set_trigger(true);
    auto& rb = o.add<PhysicsBody>();
    steps(1);
    const std::size_t with_body = world().body_count();
    o.remove_component(rb);
    steps(1);  // removal at the end of the frame
    // The body went; its trigger goes on without one.
    EXPECT_EQ(world().body_count(), with_body - 1);
    EXPECT_EQ(o.get<BoxCollider>().attached_body(), nullptr);
    const Vec2 at = o.transform.position();
    steps(20);
    expect_near(o.transform.position(), at, 0, "no longer falls");
    // The trigger still meets things.
    SceneObject& probe = scene->create("probe");
    probe.transform.local_position = at;
    probe.add<BoxCollider>().set_trigger(true);
    probe.add<Counter>();
    steps(1);
    EXPECT_EQ(g_enters, 1);
    // Without a collider, removing the body leaves no Box2D body behind.
    o.destroy();
    probe.destroy();
    steps(1);
    EXPECT_EQ(world().body_count(), 0u);
}

TEST_F(Bodies, BodyUnderAMirroredParentKeepsItsWorldPlacement) {
    // A fighter facing left (x scale -1) whose part gets a body at death.
    SceneObject& fighter = scene->create("fighter");
    fighter.transform.local_position = {3, 1};
    fighter.transform.local_scale = {-1, 1};
    SceneObject& part = scene->create("part", &fighter);
    part.transform.local_position = {1, 2};
    part.transform.local_rotation = 30;
    auto& col = part.add<BoxCollider>(Vec2{2, 0.5f}, Vec2{0.5f, 0});  // local x from -0.5 to 1.5
    col.set_trigger(true);
    const Vec2 pos = part.transform.position();
    const float rot = part.transform.rotation();
    ASSERT_NEAR(pos.x, 2.0f, 1e-5f);
    ASSERT_NEAR(rot, -30.0f, 1e-4f);

    auto& rb = part.add<PhysicsBody>();
    rb.set_gravity_scale(0);
    expect_near(rb.position(), pos, 1e-5f, "body made where the part is");
    EXPECT_NEAR(rb.rotation(), rot, 1e-4f);
    steps(5);
    expect_near(part.transform.position(), pos, 1e-4f, "kept");
    EXPECT_NEAR(part.transform.rotation(), rot, 1e-3f);
    EXPECT_EQ(part.transform.lossy_scale().x, -1.0f);

    // The fixture is mirrored too: a probe at the shape's far end meets it, one at the
    // unmirrored place does not.
    for (auto [local, meets] : {std::pair{Vec2{1.3f, 0}, true}, std::pair{Vec2{-1.3f, 0}, false}}) {
        SCOPED_TRACE(meets ? "mirrored end" : "unmirrored end");
        g_enters = 0;
        SceneObject& probe = scene->create("probe");
        probe.transform.local_position = part.transform.transform_point(local);
        probe.add<CircleCollider>(0.05f).set_trigger(true);
        probe.add<Counter>();
        steps(1);
        EXPECT_EQ(g_enters, meets ? 1 : 0);
        probe.destroy();
        steps(1);
    }

    // Turning: the written-back world rotation follows the body under the mirror, and the
    // shape turns about its own centre, where the mass is.
    const Vec2 centre = part.transform.transform_point(col.offset());
    rb.set_angular_velocity(90);
    steps(50);
    EXPECT_NEAR(part.transform.rotation(), rot + 90, 0.05f);
    EXPECT_NEAR(rb.rotation(), part.transform.rotation(), 1e-3f);
    expect_near(part.transform.transform_point(col.offset()), centre, 1e-3f, "turned about its centre");
    expect_near(part.transform.position(), rb.position(), 1e-4f, "transform follows the body");
}

TEST_F(Bodies, FighterTurningRoundMirrorsItsColliders) {
    SceneObject& fighter = scene->create("fighter");
    fighter.add<BoxCollider>(Vec2{1, 1}, Vec2{2, 0}).set_trigger(true);
    fighter.add<PhysicsBody>(BodyType::Kinematic);
    SceneObject& probe = scene->create("probe");
    probe.transform.local_position = {-2, 0};
    probe.add<BoxCollider>(Vec2{0.5f, 0.5f}).set_trigger(true);
    probe.add<Counter>();
    steps(2);
    EXPECT_EQ(g_enters, 0);
    fighter.transform.local_scale = {-1, 1};
    steps(1);
    EXPECT_EQ(g_enters, 1);
}

TEST_F(Bodies, TransformMovedByCodeTeleportsTheBody) {
    SceneObject& o = scene->create("o");
    o.add<BoxCollider>();
    auto& rb = o.add<PhysicsBody>();
    rb.set_gravity_scale(0);
    rb.set_velocity({1, 0});
    steps(10);
    o.transform.local_position = {-7, 3};
    o.transform.local_rotation = 45;
    steps(1);
    // Moved there, then one step on at the kept velocity.
    expect_near(rb.position(), {-7 + Time::kFixedStep, 3}, 1e-4f, "body");
    EXPECT_NEAR(rb.rotation(), 45, 1e-3f);
    expect_near(o.transform.position(), rb.position(), 1e-5f, "transform");
    // set_position moves both at once.
    rb.set_position({5, 5});
    expect_near(o.transform.position(), {5, 5}, 1e-6f, "set_position");
}

TEST_F(Bodies, ValuesSetBeforeTheBodyExistsAreKept) {
    // Inside a template build components wake only when the tree is done.
    scene->begin_build();
    SceneObject& o = scene->create("o");
    o.transform.local_position = {0, 10};
    o.add<BoxCollider>();
    auto& rb = o.add<PhysicsBody>();
    rb.set_gravity_scale(0);
    rb.set_velocity({0, 5});
    EXPECT_FALSE(rb.exists());
    scene->end_build();
    ASSERT_TRUE(rb.exists());
    EXPECT_GT(rb.mass(), 0.9f);  // the collider is its fixture at once
    steps(10);
    EXPECT_NEAR(o.transform.position().y, 11.0f, 1e-3f);
}

TEST_F(Bodies, DumpShowsVelocityAndTrigger) {
    SceneObject& o = scene->create("o");
    o.add<BoxCollider>().set_trigger(true);
    auto& rb = o.add<PhysicsBody>(BodyType::Kinematic);
    rb.set_velocity({2, 0});
    const std::string json = app->dump_json();
    EXPECT_NE(json.find("\"physics_body\": {\"enabled\": true, \"type\": \"kinematic\", \"velocity\": [2, 0]}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"box_collider\": {\"enabled\": true, \"is_trigger\": true}"), std::string::npos) << json;
}

TEST_F(Bodies, ClosestPointOfACollider) {
    struct Case {
        const char* name;
        bool circle;
        Vec2 parent_scale;
        Vec2 position;
        float rotation;
        Vec2 size_or_radius;  // box size, or radius in x
        Vec2 offset;
        Vec2 query;
        Vec2 expected;
    };
    const Case cases[] = {
        {"box, point to the right", false, {1, 1}, {0, 0}, 0, {2, 1}, {0, 0}, {5, 0}, {1, 0}},
        {"box, point beyond a corner", false, {1, 1}, {0, 0}, 0, {2, 1}, {0, 0}, {5, 5}, {1, 0.5f}},
        {"box turned a quarter", false, {1, 1}, {2, 0}, 90, {2, 1}, {0, 0}, {10, 0}, {2.5f, 0}},
        {"point inside is itself", false, {1, 1}, {0, 0}, 0, {2, 2}, {0, 0}, {0.3f, -0.2f}, {0.3f, -0.2f}},
        {"mirrored parent mirrors the offset", false, {-1, 1}, {0, 0}, 0, {1, 1}, {1, 0}, {-5, 0}, {-1.5f, 0}},
        {"circle scaled twice", true, {2, 2}, {0, 0}, 0, {1, 0}, {0, 0}, {10, 0}, {2, 0}},
        {"circle with offset", true, {1, 1}, {1, 1}, 0, {0.5f, 0}, {1, 0}, {2, 5}, {2, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& parent = scene->create("parent");
        parent.transform.local_scale = c.parent_scale;
        SceneObject& o = scene->create("o", &parent);
        o.transform.set_position(c.position);
        o.transform.local_rotation = c.rotation;
        Collider* col = c.circle ? static_cast<Collider*>(&o.add<CircleCollider>(c.size_or_radius.x, c.offset))
                                 : static_cast<Collider*>(&o.add<BoxCollider>(c.size_or_radius, c.offset));
        expect_near(col->closest_point(c.query), c.expected, 1e-4f, "closest");
        col->set_enabled(false);
        expect_near(col->closest_point(c.query), c.expected, 1e-4f, "disabled");
        parent.destroy();
    }
}

}  // namespace
