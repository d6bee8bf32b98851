// The duel scene with both fighters attacking without pause: the cost of one frame (logic,
// physics, animation), of the same frame drawn at 1280x720, and of its physics step beside
// Box2D stepping the same bodies alone. Build Release to read the numbers.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <vector>

#include "bench_app.hpp"
#include "combat/Player_contr.hpp"
#include "platform/app/app.hpp"
#include "platform/app/presenter.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/physics.hpp"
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

struct Duel {
    std::unique_ptr<ew::App> app;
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
        for (int i = 0; i < 120; ++i) app->step_frame();  // into the thick of it
    }
};

// Logic, physics and animation only: the frame without its picture.
void BM_DuelFrame(benchmark::State& state) {
    Duel d(state);
    if (!d.app) return;
    d.app->set_presenter(nullptr);
    for (auto _ : state) d.app->step_frame();
    state.SetItemsProcessed(state.iterations());
}

// The whole headless frame, drawn by the software renderer at 1280x720.
void BM_DuelFrameDrawn(benchmark::State& state) {
    Duel d(state);
    if (!d.app) return;
    if (!d.app->presenter()) {
        state.SkipWithError("no presenter");
        return;
    }
    for (auto _ : state) d.app->step_frame();
    state.SetItemsProcessed(state.iterations());
}

// One physics step of the duel through the engine (placing the animated colliders, stepping,
// writing poses back, delivering contacts), or Box2D alone on the same bodies. Box2D alone
// must move the animated bodies too: the animation has moved them since the last step, and
// moving them is Box2D's own work (its broad phase, new pairs), which any game on Box2D pays.
// Their poses are read from the scene untimed, so the engine alone pays for reading them.
enum class Arm { engine, box2d, box2d_unplaced };
void duel_physics(benchmark::State& state, Arm arm) {
    Duel d(state);
    if (!d.app) return;
    auto& world = d.app->scene()->system<ew::PhysicsWorld>();
    b2World& native = world.native();
    struct Placement {
        b2Body* body;
        b2Vec2 position;
        float angle;
    };
    std::vector<Placement> placements;
    for (auto _ : state) {
        state.PauseTiming();
        d.app->step_frame();  // the fight moves on between measured steps
        placements.clear();
        if (arm == Arm::box2d) {
            // Engine-made bodies carry no user data; their fixtures name their colliders.
            for (b2Body* b = native.GetBodyList(); b; b = b->GetNext()) {
                if (b->GetUserData().pointer || !b->GetFixtureList()) continue;
                const auto* c = reinterpret_cast<const ew::Collider*>(b->GetFixtureList()->GetUserData().pointer);
                const ew::Decomposed pose = ew::decompose(c->object().transform.world_matrix());
                placements.push_back({b, {pose.position.x, pose.position.y}, ew::deg_to_rad(pose.rotation)});
            }
        }
        state.ResumeTiming();
        switch (arm) {
            case Arm::engine: world.fixed_step(); break;
            case Arm::box2d:
                for (const Placement& p : placements)
                    if (p.body->GetPosition() != p.position || p.body->GetAngle() != p.angle)
                        p.body->SetTransform(p.position, p.angle);
                native.Step(ew::Time::kFixedStep, 8, 3);
                break;
            case Arm::box2d_unplaced: native.Step(ew::Time::kFixedStep, 8, 3); break;
        }
    }
    state.counters["bodies"] = static_cast<double>(world.body_count());
}
void BM_DuelPhysicsStep(benchmark::State& state) { duel_physics(state, Arm::engine); }
// The budget's yardstick: Box2D placing and stepping the same bodies.
void BM_DuelBox2DAlone(benchmark::State& state) { duel_physics(state, Arm::box2d); }
// Box2D stepping them where they stood: the step alone, without the cost of the animation.
void BM_DuelBox2DUnplaced(benchmark::State& state) { duel_physics(state, Arm::box2d_unplaced); }

}  // namespace

BENCHMARK(BM_DuelFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DuelFrameDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuelPhysicsStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DuelBox2DAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DuelBox2DUnplaced)->Unit(benchmark::kMicrosecond);
