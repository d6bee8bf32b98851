// The duel scene with both fighters attacking without pause: one headless frame (logic,
// physics, animation; headless runs draw nothing), the same frame drawn at 1280x720, and its
// physics step side by side with Box2D placing and stepping the same bodies, both arms in one
// loop with a drawn frame between steps. Build Release to read the numbers.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <map>
#include <vector>

#include "bench_app.hpp"
#include "combat/Player_contr.hpp"
#include "platform/app/app.hpp"
#include "platform/app/presenter.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/scene_draw.hpp"
#include "scenes/scenes.hpp"

namespace {

// Attacks whenever the fighter stands idle, high and low in turn, and closes in when a hit has
// pushed the two apart; stamina never runs out.
class Keep_attacking : public ew::Component {
public:
    Player_contr* me = nullptr;
    Player_contr* other = nullptr;
    bool high = true;
    void update() override {
        me->stamina = me->max_stamina;
        if (!me->idle_state || !me->alive) return;
        const float gap = other->object().transform.position().x - me->object().transform.position().x;
        if (std::abs(gap) > 7.0f) {
            gap > 0 ? me->Step_for() : me->Step_back();
        } else {
            high ? me->Upper_attack() : me->Lower_attack();
            high = !high;
        }
    }
};

constexpr float kDistance = 7.0f;  // the duel's striking distance

struct Duel {
    BenchApp app;
    explicit Duel(benchmark::State& state) : app(bench_app(state)) {
        if (!app) return;
        scenes::register_all(*app);
        app->load_named_scene_now("duel");
        ew::Scene& s = *app->scene();
        auto* left = &s.find("bone_player")->get<Player_contr>();
        auto* right = &s.find("enemy")->get<Player_contr>();
        for (auto [me, other] : {std::pair{left, right}, std::pair{right, left}}) {
            // Nobody dies in the benchmark: the fight goes on at full cost.
            me->max_health = me->health = 1e9f;
            auto& k = me->object().add<Keep_attacking>();
            k.me = me;
            k.other = other;
            k.high = me == left;
        }
        // The fight wanders along the arena; the camera follows it, as the battle's cameras do,
        // so the drawn frames show the fighters over a moving backdrop.
        ew::SceneObject& eye = s.create("follow");
        auto& v = eye.add<ew::VirtualCamera>();
        v.target = &left->object();
        v.offset = {kDistance / 2, 3.3f};
        v.follow_y = false;
        eye.transform.local_position = {0, 0};
        for (int i = 0; i < 120; ++i) app->step_frame();  // into the thick of it
    }
    // Draws the frame just run, as a window or a screenshot would.
    void draw() {
        ew::Renderer& r = *app->presenter()->renderer();
        ew::draw_scene(r, app->scene());
        r.end_frame();
    }
};

// Logic, physics and animation: a headless frame, which draws nothing. x_real_time: game time
// run per second of the benchmark's time.
void BM_DuelFrame(benchmark::State& state) {
    Duel d(state);
    if (!d.app) return;
    for (auto _ : state) d.app->step_frame();
    state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(state.iterations()) / 60.0,
                                                       benchmark::Counter::kIsRate);
}

// The same frame drawn by the software renderer at 1280x720, the camera following the fight.
void BM_DuelFrameDrawn(benchmark::State& state) {
    Duel d(state);
    if (!d.app) return;
    for (auto _ : state) {
        d.app->step_frame();
        d.draw();
    }
}

// Box2D alone with the bodies a game on Box2D gives the duel: each object with a collider a body
// (its own dynamic body, or a gravity-free one placed from the scene every step for the parts the
// animation moves, or a static one), the colliders as fixtures of them.
struct PlainBox2D {
    b2World world{{0, ew::PhysicsWorld::kDefaultGravity.y}};
    struct Placed {
        const ew::SceneObject* object;
        b2Body* body;
        b2Vec2 position;
        float angle;
    };
    std::vector<Placed> placed;

    explicit PlainBox2D(ew::Scene& scene) {
        std::map<const ew::SceneObject*, b2Body*> bodies;
        for (ew::Collider* c : scene.find_components<ew::Collider>()) {
            const ew::SceneObject& o = c->object();
            const ew::Decomposed d = ew::decompose(o.transform.world_matrix());
            b2Body*& body = bodies[&o];
            if (!body) {
                b2BodyDef def;
                def.position = {d.position.x, d.position.y};
                def.angle = ew::deg_to_rad(d.rotation);
                if (o.try_get<ew::PhysicsBody>()) {
                    def.type = b2_dynamicBody;
                    def.fixedRotation = true;
                } else if (c->is_trigger()) {
                    def.type = b2_dynamicBody;
                    def.gravityScale = 0;
                    def.fixedRotation = true;
                    def.allowSleep = false;
                }
                body = world.CreateBody(&def);
                if (!o.try_get<ew::PhysicsBody>() && c->is_trigger()) placed.push_back({&o, body, {}, 0});
            }
            b2FixtureDef fd;
            fd.isSensor = c->is_trigger();
            fd.density = c->density();
            fd.friction = c->friction();
            fd.filter.groupIndex = static_cast<int16>(c->group());
            b2PolygonShape box;
            b2CircleShape circle;
            const ew::Vec2 off{c->offset().x * d.scale.x, c->offset().y * d.scale.y};
            if (auto* b = dynamic_cast<ew::BoxCollider*>(c)) {
                box.SetAsBox(std::max(0.005f, std::abs(d.scale.x) * b->size().x / 2),
                             std::max(0.005f, std::abs(d.scale.y) * b->size().y / 2), {off.x, off.y}, 0);
                fd.shape = &box;
            } else {
                auto* r = static_cast<ew::CircleCollider*>(c);
                circle.m_p = {off.x, off.y};
                circle.m_radius = std::max(0.005f, r->radius() * std::max(std::abs(d.scale.x), std::abs(d.scale.y)));
                fd.shape = &circle;
            }
            body->CreateFixture(&fd);
        }
    }
    // Where the scene has the animated parts now (read outside the timed arm: the engine alone
    // pays for reading its scene).
    void read_poses() {
        for (Placed& p : placed) {
            const ew::Decomposed d = ew::decompose(p.object->transform.world_matrix());
            p.position = {d.position.x, d.position.y};
            p.angle = ew::deg_to_rad(d.rotation);
        }
    }
    void place_and_step() {
        for (const Placed& p : placed)
            if (p.body->GetPosition() != p.position || p.body->GetAngle() != p.angle) p.body->SetTransform(p.position, p.angle);
        world.Step(ew::Time::kFixedStep, 8, 3);
    }
};

// One physics step of the duel through the engine (placing the animated colliders, testing the
// triggers, stepping, writing poses back, delivering contacts) beside Box2D placing and stepping
// the plain layout of the same colliders. Both arms run in every iteration, in turn first, after
// the same drawn frame; the benchmark's time is the engine's.
void BM_DuelPhysicsVsBox2D(benchmark::State& state) {
    Duel d(state);
    if (!d.app) return;
    auto& world = d.app->scene()->system<ew::PhysicsWorld>();
    PlainBox2D plain(*d.app->scene());
    SideBySide arms;
    for (auto _ : state) {
        d.app->step_frame();  // the fight moves on between measured steps
        d.draw();
        plain.read_poses();
        arms.run(state, [&] { world.fixed_step(); }, [&] { plain.place_and_step(); });
    }
    arms.report(state, "engine_us", "box2d_us", 1e-6);
    state.counters["engine_bodies"] = static_cast<double>(world.body_count());
    state.counters["box2d_bodies"] = static_cast<double>(plain.world.GetBodyCount());
}

}  // namespace

BENCHMARK(BM_DuelFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DuelFrameDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuelPhysicsVsBox2D)->UseManualTime()->Unit(benchmark::kMicrosecond);
