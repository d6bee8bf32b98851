// One physics step of a duel: two fighters of 15 collider objects each (a solid standing box
// on a body, animated trigger parts), ground, two walls and a flying dagger. Against it,
// Box2D alone stepping the same bodies, with the animated parts placed by hand.
#include <benchmark/benchmark.h>

#include "bench_app.hpp"
#include <box2d/box2d.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/app/app.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/physics.hpp"

namespace {

// Compares one fixed step of the engine's PhysicsWorld with a bare b2World that steps a matching
// set of bodies. Both arms take their parts from kRig and their angles from swing, and both run
// 100 steps before timing starts. In engine_step the scene's transforms carry the parts along with
// their parents, while box2d_alone works out the poses itself in place(), which must run before
// each Step. Both end by reporting bodies, contacts and awake bodies, so the two loads can be
// checked against each other.
struct PartDef {
    // A parent's row must come before its children's, because both arms walk the table once and
    // look the parent up among the rows already handled. The sword in row 10 hangs on row 3, for
    // instance.
    int parent;  // index into the table, -1 for the fighter root
    float x, y;
    // Full width and height; box2d_alone halves them because SetAsBox takes half extents.
    float w, h;
};

// torso, head, two arms of two pieces, two legs of two pieces, sword, kicker, block detector,
// dagger hand, miss detector, hair: 14 trigger parts under the fighter root.
const PartDef kRig[] = {
    {-1, 0, 0.5f, 1, 2},      {0, 0, 1.6f, 0.8f, 1},   {0, 0.3f, 0.4f, 0.3f, 1}, {2, 0, -1, 0.3f, 1},
    {0, -0.3f, 0.4f, 0.3f, 1}, {4, 0, -1, 0.3f, 1},    {0, 0.2f, -1.6f, 0.35f, 1.2f}, {6, 0, -1.2f, 0.35f, 1.2f},
    {0, -0.2f, -1.6f, 0.35f, 1.2f}, {8, 0, -1.2f, 0.35f, 1.2f}, {3, 0.8f, -0.5f, 2, 0.15f}, {7, 0.3f, -0.6f, 0.5f, 0.3f},
    {0, 1.0f, 0.8f, 0.4f, 2}, {3, 0, -0.5f, 0.2f, 0.2f},
};
constexpr int kParts = static_cast<int>(std::size(kRig));
constexpr float kStep = ew::Time::kFixedStep;

// Degrees, between -25 and 25. Each part is one radian of phase ahead of the one before, so the
// parts do not turn together: at step 0 part 0 gets 0 and part 1 about 21.
float swing(int step, int part) { return 25.0f * std::sin(0.1f * static_cast<float>(step) + static_cast<float>(part)); }

void engine_step(benchmark::State& state) {
    auto app_owner = bench_app(state);
    if (!app_owner) return;
    ew::App& app = *app_owner;
    std::vector<ew::SceneObject*> animated;
    app.register_scene(0, {"duel", [&](ew::Scene& s) {
        ew::SceneObject& ground = s.create("ground");
        ground.transform.local_position = {0, -0.5f};
        ground.add<ew::BoxCollider>(ew::Vec2{60, 1});
        for (float x : {-15.0f, 15.0f}) {
            ew::SceneObject& wall = s.create("wall");
            wall.transform.local_position = {x, 5};
            wall.add<ew::BoxCollider>(ew::Vec2{1, 10});
        }
        for (int f = 0; f < 2; ++f) {
            ew::SceneObject& root = s.create("fighter");
            // The box is 6 high and centred at y 3, so its bottom is at 0, exactly the top of the
            // ground (centre -0.5 plus half of its height 1).
            root.transform.local_position = {f == 0 ? -3.0f : 3.0f, 3};
            // A negative x scale mirrors the second fighter, so one table of offsets serves both.
            root.transform.local_scale = {f == 0 ? 1.0f : -1.0f, 1};
            root.add<ew::BoxCollider>(ew::Vec2{1, 6});
            root.add<ew::PhysicsBody>().set_fixed_rotation(true);
            std::vector<ew::SceneObject*> parts;
            for (const PartDef& d : kRig) {
                ew::SceneObject& p = s.create("part", d.parent < 0 ? &root : parts[d.parent]);
                p.transform.local_position = {d.x, d.y};
                p.add<ew::BoxCollider>(ew::Vec2{d.w, d.h}).set_trigger(true);
                parts.push_back(&p);
                // One list runs across both fighters, so the second one's parts start at index 14.
                // That gives each part the same swing number as f * kParts + i in box2d_alone.
                animated.push_back(&p);
            }
            ew::set_collision_group(root, -1 - f);
        }
        ew::SceneObject& dagger = s.create("dagger");
        dagger.transform.local_position = {-2, 3};
        dagger.add<ew::BoxCollider>(ew::Vec2{0.6f, 0.15f}).set_trigger(true);
        auto& rb = dagger.add<ew::PhysicsBody>(ew::BodyType::Kinematic);
        rb.set_velocity({0.01f, 0});
    }, {}});
    // The builder fills animated during this call. The pointers refer to objects of the loaded
    // scene, so they must not be used after another scene replaces it.
    app.load_scene_now(0);
    ew::PhysicsWorld& world = app.scene()->system<ew::PhysicsWorld>();
    for (int i = 0; i < 100; ++i) world.fixed_step();  // settle on the ground
    int step = 0;
    for (auto _ : state) {
        if (state.range(0)) {  // the animation turns every part a little each step
            // The angle replaces the last one instead of adding to it, so the parts stay within
            // the range of swing however many iterations run.
            for (std::size_t i = 0; i < animated.size(); ++i)
                animated[i]->transform.local_rotation = swing(step, static_cast<int>(i));
        }
        world.fixed_step();
        ++step;
    }
    state.counters["bodies"] = static_cast<double>(world.body_count());
    state.counters["contacts"] = static_cast<double>(world.native().GetContactCount());
    int awake = 0;
    // Counts dynamic and kinematic bodies that are awake; the ground and walls are static and left
    // out.
    for (b2Body* b = world.native().GetBodyList(); b; b = b->GetNext()) awake += b->IsAwake() && b->GetType() != b2_staticBody;
    state.counters["awake"] = awake;
}

void box2d_alone(benchmark::State& state) {
    b2World world({0, ew::PhysicsWorld::kDefaultGravity.y});
    auto make_static_box = [&](float x, float y, float w, float h) {
        b2BodyDef def;
        def.position = {x, y};
        b2Body* b = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(w / 2, h / 2);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.friction = 0.4f;
        // Box2D clones the shape and copies the definition, so both locals may go out of scope
        // after this call.
        b->CreateFixture(&fd);
    };
    make_static_box(0, -0.5f, 60, 1);
    make_static_box(-15, 5, 1, 10);
    make_static_box(15, 5, 1, 10);
    // x is stored already multiplied by the facing, because a b2Transform holds only a rotation
    // and a position and cannot mirror.
    struct Part {
        b2Body* body;
        int parent;
        float x, y;
    };
    b2Body* roots[2];
    std::vector<Part> parts[2];
    for (int f = 0; f < 2; ++f) {
        const float facing = f == 0 ? 1.0f : -1.0f;
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.fixedRotation = true;
        def.position = {f == 0 ? -3.0f : 3.0f, 3};
        roots[f] = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(0.5f, 3);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = 1;  // as the engine's colliders
        fd.friction = 0.4f;
        // Fixtures that share a negative group never collide in Box2D, so a fighter makes no
        // contacts with its own parts. The groups -1 and -2 differ, which lets the two fighters
        // touch each other.
        fd.filter.groupIndex = static_cast<int16>(-1 - f);
        roots[f]->CreateFixture(&fd);
        for (const PartDef& d : kRig) {
            b2BodyDef pd;
            pd.type = b2_dynamicBody;
            // Without gravity and with its rotation fixed, a part does not drift from where
            // place() puts it. With sleep off as well, all 28 parts stay awake even when the duel
            // stands still.
            pd.gravityScale = 0;
            pd.fixedRotation = true;
            pd.allowSleep = false;
            b2Body* b = world.CreateBody(&pd);
            b2PolygonShape ps;
            ps.SetAsBox(d.w / 2, d.h / 2);
            b2FixtureDef pf;
            pf.shape = &ps;
            // A sensor registers overlaps but pushes nothing, so the parts never shove the other
            // fighter.
            pf.isSensor = true;
            pf.density = 1;
            pf.filter.groupIndex = static_cast<int16>(-1 - f);
            b->CreateFixture(&pf);
            parts[f].push_back({b, d.parent, d.x * facing, d.y});
        }
    }
    {
        b2BodyDef def;
        def.type = b2_kinematicBody;
        def.position = {-2, 3};
        def.linearVelocity = {0.01f, 0};
        b2Body* dagger = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(0.3f, 0.075f);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.isSensor = true;
        dagger->CreateFixture(&fd);
    }
    // Places every part from its parent's pose, as the scene's transforms would.
    std::vector<b2Transform> pose(kParts);
    int step = 0;
    auto place = [&](bool animate) {
        for (int f = 0; f < 2; ++f) {
            const float facing = f == 0 ? 1.0f : -1.0f;
            for (int i = 0; i < kParts; ++i) {
                const Part& p = parts[f][i];
                // The parent's pose was written earlier in this same pass, so a turn of the torso
                // reaches the sword within one step. Sharing pose between the fighters works
                // because each entry is overwritten before it is read.
                const b2Transform parent = p.parent < 0 ? roots[f]->GetTransform() : pose[p.parent];
                // Mirroring reverses the sense of rotation, so a turn of 10 degrees becomes -10
                // for the second fighter.
                const float turn = animate ? ew::deg_to_rad(swing(step, f * kParts + i)) * facing : 0.0f;
                // Turns the offset by the parent's rotation, then adds the parent's position. With
                // nothing turned, the second torso stands at (3, 3.5), and its arm with table
                // offset (0.3, 0.4), stored as (-0.3, 0.4), lands at (2.7, 3.9).
                pose[i].p = b2Mul(parent, b2Vec2(p.x, p.y));
                pose[i].q.Set(parent.q.GetAngle() + turn);
                p.body->SetTransform(pose[i].p, pose[i].q.GetAngle());
            }
        }
    };
    // step is not advanced while settling, so the timed loop begins at swing step 0, as in
    // engine_step.
    for (int i = 0; i < 100; ++i) {
        place(false);
        world.Step(kStep, 8, 3);
    }
    for (auto _ : state) {
        place(state.range(0) != 0);
        world.Step(kStep, 8, 3);
        float sink = 0;
        for (b2Body* r : roots) sink += r->GetPosition().x;  // the write-back the engine does
        benchmark::DoNotOptimize(sink);
        ++step;
    }
    state.counters["bodies"] = static_cast<double>(world.GetBodyCount());
    state.counters["contacts"] = static_cast<double>(world.GetContactCount());
    int awake = 0;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) awake += b->IsAwake() && b->GetType() != b2_staticBody;
    state.counters["awake"] = awake;
}

}  // namespace

// Argument: 0 the duel stands still, 1 every part is turned by the animation each step.
BENCHMARK(engine_step)->Arg(0)->Arg(1);
BENCHMARK(box2d_alone)->Arg(0)->Arg(1);
