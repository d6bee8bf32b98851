// Trigger contacts: enter and leave once per overlap, switching colliders during play,
// collision groups, and handlers that change the scene while reports are delivered.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/physics.hpp"
#include "support/support.hpp"

using namespace ew;

namespace {

std::vector<std::string> g_log;  // "receiver+other" for enter, "receiver-other" for leave

class Recorder : public Component {
public:
    void on_trigger_enter(Collider& other) override { g_log.push_back(object().name + "+" + other.object().name); }
    void on_trigger_exit(Collider& other) override { g_log.push_back(object().name + "-" + other.object().name); }
};

// Removes whatever enters it, as a body part removes a dagger.
class Remover : public Component {
public:
    void on_trigger_enter(Collider& other) override {
        g_log.push_back(object().name + " removes " + other.object().name);
        other.object().destroy();
    }
};

// On the first enter: spawns a trigger where it stands and takes the other object as a child.
class Spawner : public Component {
public:
    bool done = false;
    void on_trigger_enter(Collider& other) override {
        if (done) return;
        done = true;
        SceneObject& s = scene().create("spawn");
        s.transform.set_position(object().transform.position());
        s.add<BoxCollider>().set_trigger(true);
        s.add<Recorder>();
        other.object().set_parent(&object());
    }
};

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

int count(const std::string& entry) {
    int n = 0;
    for (auto& e : g_log) n += e == entry;
    return n;
}

struct Triggers : ::testing::Test {
    testing_support::TestApp app;
    Scene* scene = nullptr;
    void SetUp() override {
        g_log.clear();
        app->register_scene(0, {"physics", [](Scene&) {}, {}});
        app->load_scene_now(0);
        scene = app->scene();
    }
    // One frame of exactly one physics step.
    void steps(int n) {
        for (int i = 0; i < n; ++i) app->step_frame(Time::kFixedStep);
    }
    SceneObject& box(const std::string& name, Vec2 at, bool trigger, Vec2 size = {1, 1}) {
        SceneObject& o = scene->create(name);
        o.transform.local_position = at;
        o.add<BoxCollider>(size).set_trigger(trigger);
        o.add<Recorder>();
        return o;
    }
};

enum class Other { solid_static, trigger_plain, solid_body, trigger_body };

struct PairCase {
    const char* name;
    bool mover_trigger;
    Other other;
    bool reports;
};

TEST_F(Triggers, EnterOnceAndLeaveOncePerOverlap) {
    const PairCase cases[] = {
        {"trigger meets trigger, neither a body", true, Other::trigger_plain, true},
        {"trigger meets static ground", true, Other::solid_static, true},
        {"trigger meets a solid body", true, Other::solid_body, true},
        {"trigger meets a trigger on a body", true, Other::trigger_body, true},
        {"solid meets a trigger on a body", false, Other::trigger_body, true},
        {"solid meets a solid body: pushes, no report", false, Other::solid_body, false},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SceneObject& mover = box("A", {-5, 0}, c.mover_trigger);
        const bool other_trigger = c.other == Other::trigger_plain || c.other == Other::trigger_body;
        SceneObject& other = box("B", {0, 0}, other_trigger);
        if (c.other == Other::solid_body || c.other == Other::trigger_body)
            other.add<PhysicsBody>().set_gravity_scale(0);
        // Sweep A through B and out again, a quarter unit per step.
        for (int i = 0; i <= 40; ++i) {
            mover.transform.local_position = {-5.0f + 0.25f * i, 0};
            steps(1);
        }
        steps(3);
        if (c.reports) {
            EXPECT_EQ(g_log, (std::vector<std::string>{"A+B", "B+A", "A-B", "B-A"}));
        } else {
            EXPECT_TRUE(g_log.empty()) << g_log.front();
        }
    }
}

TEST_F(Triggers, TwoCollidersEnteredInOneStepBothReport) {
    box("T1", {0, 0}, true);
    box("T2", {0, 1.5f}, true);
    SceneObject& probe = box("P", {20, 0}, true, {1, 3});
    steps(2);
    ASSERT_TRUE(g_log.empty());
    probe.transform.local_position = {0, 0.75f};
    steps(1);
    EXPECT_EQ(count("P+T1"), 1);
    EXPECT_EQ(count("P+T2"), 1);
    EXPECT_EQ(count("T1+P"), 1);
    EXPECT_EQ(count("T2+P"), 1);
    EXPECT_EQ(g_log.size(), 4u);
    EXPECT_EQ(scene->system<PhysicsWorld>().trigger_overlap_count(), 2u);
}

struct SwitchCase {
    const char* name;
    void (*off)(SceneObject&);
    void (*on)(SceneObject&);
};

TEST_F(Triggers, SwitchedOffColliderReportsNothingAndReportsAgainWhenBack) {
    const SwitchCase cases[] = {
        {"collider disabled", [](SceneObject& o) { o.get<BoxCollider>().set_enabled(false); },
         [](SceneObject& o) { o.get<BoxCollider>().set_enabled(true); }},
        {"object inactive", [](SceneObject& o) { o.set_active(false); }, [](SceneObject& o) { o.set_active(true); }},
        {"parent inactive", [](SceneObject& o) { o.parent()->set_active(false); },
         [](SceneObject& o) { o.parent()->set_active(true); }},
        {"body disabled", [](SceneObject& o) { o.get<PhysicsBody>().set_enabled(false); },
         [](SceneObject& o) { o.get<PhysicsBody>().set_enabled(true); }},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SceneObject& holder = scene->create("holder");
        SceneObject& sword = box("S", {0, 0}, true);
        sword.set_parent(&holder);
        sword.add<PhysicsBody>().set_gravity_scale(0);
        box("T", {0, 0}, true);
        steps(1);
        EXPECT_EQ(g_log, (std::vector<std::string>{"S+T", "T+S"}));
        g_log.clear();

        // Off while overlapping: no leave. Moving while off: nothing.
        c.off(sword);
        steps(2);
        sword.transform.local_position = {10, 0};
        steps(2);
        sword.transform.local_position = {0, 0};
        steps(2);
        EXPECT_TRUE(g_log.empty()) << g_log.front();

        // Back on while overlapping: a fresh enter, then a normal leave.
        c.on(sword);
        steps(2);
        EXPECT_EQ(sorted(g_log), (std::vector<std::string>{"S+T", "T+S"}));
        sword.get<PhysicsBody>().set_position({10, 0});
        steps(2);
        EXPECT_EQ(sorted(g_log), (std::vector<std::string>{"S+T", "S-T", "T+S", "T-S"}));
    }
}

TEST_F(Triggers, ColliderDisabledBeforeItArrivesNeverReports) {
    box("T", {0, 0}, true);
    SceneObject& p = box("P", {10, 0}, true);
    p.get<BoxCollider>().set_enabled(false);
    steps(1);
    p.transform.local_position = {0, 0};
    steps(3);
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(scene->system<PhysicsWorld>().trigger_overlap_count(), 0u);
}

TEST_F(Triggers, CollidersOfOneNegativeGroupNeverMeet) {
    struct GroupCase {
        int a, b;
        bool meet;
    };
    const GroupCase cases[] = {{-1, -1, false}, {-1, -2, true}, {-1, 0, true}, {0, 0, true}, {3, 3, true}};
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
        SetUp();
        box("A", {0, 0}, true).get<BoxCollider>().set_group(c.a);
        box("B", {0.5f, 0}, false).get<BoxCollider>().set_group(c.b);
        steps(2);
        EXPECT_EQ(count("A+B"), c.meet ? 1 : 0);
    }
}

TEST_F(Triggers, GroupSetOnATreeKeepsAFighterOffItself) {
    SceneObject& fighter = scene->create("fighter");
    fighter.add<PhysicsBody>().set_gravity_scale(0);
    fighter.add<BoxCollider>(Vec2{1, 5});
    for (const char* name : {"sword", "torso", "kicker"}) {
        SceneObject& part = box(name, {0, 0}, true);
        part.set_parent(&fighter);
    }
    set_collision_group(fighter, -7);
    box("enemy sword", {0, 0}, true);
    steps(2);
    for (const char* name : {"sword", "torso", "kicker"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(count(std::string(name) + "+enemy sword"), 1);
        for (const char* other : {"sword", "torso", "kicker", "fighter"})
            EXPECT_EQ(count(std::string(name) + "+" + other), 0);
    }
}

TEST_F(Triggers, HandlerRemovingTheOtherObjectIsSafe) {
    // A dagger meets two body parts in the same step; the first part removes it, so the second
    // must not be hit by a dagger that is already gone.
    SceneObject& p1 = box("P1", {0, 0}, true);
    SceneObject& p2 = box("P2", {0, 1.2f}, true);
    p1.add<Remover>();
    p2.add<Remover>();
    const std::size_t bodies_before = scene->system<PhysicsWorld>().body_count();
    SceneObject& dagger = box("D", {20, 0}, true, {1, 3});
    dagger.add<PhysicsBody>().set_gravity_scale(0);
    steps(1);
    dagger.get<PhysicsBody>().set_position({0, 0.6f});
    Ref<SceneObject> d(dagger);
    steps(1);
    EXPECT_EQ(count("P1 removes D") + count("P2 removes D"), 1);
    EXPECT_EQ(count("D+P1") + count("D+P2"), 0);
    EXPECT_FALSE(d);  // removed at the end of that frame
    steps(3);
    for (auto& e : g_log) EXPECT_EQ(e.find('-'), std::string::npos) << e;  // no leave from a removed dagger
    // The dagger's body went with it; the two parts' triggers need none.
    EXPECT_LE(scene->system<PhysicsWorld>().body_count(), bodies_before);
    EXPECT_EQ(scene->system<PhysicsWorld>().body_count(), 0u);
    EXPECT_EQ(scene->system<PhysicsWorld>().trigger_overlap_count(), 0u);
}

TEST_F(Triggers, HandlerMayCreateAndReparentObjects) {
    SceneObject& s = box("S", {0, 0}, true);
    s.add<Spawner>();
    SceneObject& b = box("B", {10, 0}, true);
    steps(1);
    b.transform.local_position = {0.2f, 0};
    steps(1);
    EXPECT_EQ(b.parent(), &s);
    EXPECT_NEAR(b.transform.position().x, 0.2f, 1e-5f);  // kept its place in the world
    steps(1);
    EXPECT_EQ(count("spawn+B"), 1);
    EXPECT_EQ(count("spawn+S"), 1);
    EXPECT_EQ(count("S+B"), 1);  // re-parenting did not make it enter again
}

TEST_F(Triggers, AnimatedChildOfAMovingBodyMeetsAnother) {
    // A fighter walks at 10 units/s; its sword is a child placed by animation. The enemy part is
    // a child of a body that stands still. Neither trigger has a body of its own.
    SceneObject& fighter = scene->create("fighter");
    auto& rb = fighter.add<PhysicsBody>();
    rb.set_gravity_scale(0);
    rb.set_velocity({10, 0});
    SceneObject& sword = box("sword", {1, 0}, true);
    sword.set_parent(&fighter, false);
    SceneObject& enemy = scene->create("enemy");
    enemy.transform.local_position = {6, 0};
    enemy.add<PhysicsBody>(BodyType::Static);
    SceneObject& part = box("part", {0, 0}, true);
    part.set_parent(&enemy, false);

    // The sword's right edge (1.5 + 10 t) reaches the part's left edge (5.5) at t = 0.4 s.
    int enter_step = -1;
    for (int i = 1; i <= 40 && enter_step < 0; ++i) {
        steps(1);
        if (count("sword+part")) enter_step = i;
    }
    EXPECT_NEAR(enter_step, 20, 1);
    EXPECT_EQ(count("part+sword"), 1);
    // The animation pulls the sword back: it leaves.
    sword.transform.local_position = {-5, 0};
    steps(1);
    EXPECT_EQ(count("sword-part"), 1);
}

TEST_F(Triggers, SwitchingShapeOrTriggerDuringAnOverlap) {
    SceneObject& a = box("A", {0, 0}, true);
    SceneObject& b = box("B", {0.5f, 0}, false);
    steps(1);
    ASSERT_EQ(g_log, (std::vector<std::string>{"A+B", "B+A"}));
    g_log.clear();
    // Still overlapping after a resize or a move of the shape: nothing to report.
    a.get<BoxCollider>().set_size({2, 2});
    a.get<BoxCollider>().set_offset({0.1f, 0});
    steps(2);
    EXPECT_TRUE(g_log.empty()) << g_log.front();
    // Both solid: no trigger left between them, so the overlap ends for the trigger reports.
    a.get<BoxCollider>().set_trigger(false);
    steps(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A-B", "B-A"}));
    g_log.clear();
    b.get<BoxCollider>().set_trigger(true);
    steps(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A+B", "B+A"}));
    g_log.clear();
    // A shrunk shape that no longer reaches: leave.
    b.get<BoxCollider>().set_size({0.1f, 0.1f});
    a.get<BoxCollider>().set_size({0.1f, 0.1f});
    steps(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A-B", "B-A"}));
}

TEST_F(Triggers, NoReportsWhilePaused) {
    box("T", {0, 0}, true);
    SceneObject& p = box("P", {10, 0}, true);
    steps(1);
    app->time().set_time_scale(0);
    p.transform.local_position = {0, 0};
    steps(5);
    EXPECT_TRUE(g_log.empty());
    app->time().set_time_scale(1);
    steps(1);
    EXPECT_EQ(count("P+T"), 1);
}

}  // namespace

namespace {

// Triggers the animation moves cost no Box2D body each, and still meet as before: a part swung
// into another part under a different parent, and out again.
TEST_F(Triggers, AnimatedTriggersMeetWithoutABodyEach) {
    SceneObject& rig_a = scene->create("rigA");
    SceneObject& rig_b = scene->create("rigB");
    rig_b.transform.local_position = {3, 0};
    SceneObject& arm = scene->create("arm", &rig_a);
    arm.add<BoxCollider>(Vec2{2, 0.2f}).set_trigger(true);
    arm.add<Recorder>();
    SceneObject& chest = scene->create("chest", &rig_b);
    chest.add<CircleCollider>(0.5f).set_trigger(true);
    chest.add<Recorder>();
    steps(1);
    EXPECT_EQ(scene->system<PhysicsWorld>().body_count(), 0u);
    EXPECT_TRUE(g_log.empty());
    arm.transform.local_position = {1.8f, 0};  // the arm's tip reaches into the chest
    steps(1);
    EXPECT_EQ(sorted(g_log), (std::vector<std::string>{"arm+chest", "chest+arm"}));
    arm.transform.local_rotation = 90;  // swung up and away
    steps(1);
    EXPECT_EQ(count("arm-chest") + count("chest-arm"), 2);
    EXPECT_EQ(scene->system<PhysicsWorld>().trigger_overlap_count(), 0u);
}

// A trigger without a body is tested against the bodies' fixtures with shortcuts of its own;
// whatever they take, a turned box swept over a corner of the ground overlaps it exactly
// where Box2D's own test says so: inside, within the shapes' skins, and just beyond them.
TEST_F(Triggers, ABoxAtTheGroundsCornerOverlapsWhereBox2DSaysSo) {
    box("ground", {0, 0}, false, {4, 1});
    SceneObject& probe = box("probe", {10, 10}, true, {0.3f, 0.3f});
    probe.transform.local_rotation = 30;
    b2PolygonShape ground_shape, probe_shape;
    ground_shape.SetAsBox(2, 0.5f);
    probe_shape.SetAsBox(0.15f, 0.15f);
    b2Transform ground_xf;
    ground_xf.SetIdentity();
    int inside = 0, outside = 0;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j) {
            const Vec2 at{1.9f + 0.01f * static_cast<float>(i), 0.45f + 0.01f * static_cast<float>(j)};
            probe.transform.local_position = at;
            steps(1);
            b2Transform probe_xf;
            probe_xf.Set({at.x, at.y}, 30 * b2_pi / 180);
            const bool expected = b2TestOverlap(&probe_shape, 0, &ground_shape, 0, probe_xf, ground_xf);
            (expected ? inside : outside)++;
            ASSERT_EQ(scene->system<PhysicsWorld>().trigger_overlap_count(), expected ? 1u : 0u)
                << "probe at " << at.x << ", " << at.y;
        }
    EXPECT_GT(inside, 100);
    EXPECT_GT(outside, 100);
}

}  // namespace
