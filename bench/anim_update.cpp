// Animation of a duel: two fighters with 15 animated parts each, clips with 4 events, attacks
// triggered over and over. One iteration is one frame of animation for both fighters.
#include <benchmark/benchmark.h>

#include "bench_app.hpp"

#include <string>

#include "platform/anim/animation_system.hpp"
#include "platform/anim/animator.hpp"
#include "platform/app/app.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"

namespace {

// Builds clip XML in memory, parses it into a controller shared by two fighters, and times the
// animation system stepping them. A second benchmark times the parsing alone. The part paths
// written into the clips must match the object tree built in the scene callback, since both sides
// spell the names separately.
constexpr int kParts = 15;

std::string part_path(int i) { return "torso/part" + std::to_string(i); }

// Every part keyed on x, y and rotation, and 4 events switching the last parts on and off.
std::string clip_text(const std::string& name, float length, bool loop) {
    std::string s = "<clip name=\"" + name + "\" length=\"" + std::to_string(length) + "\" loop=\"" +
                    (loop ? "true" : "false") + "\">";
    for (int i = 0; i < kParts; ++i) {
        s += "<track path=\"" + part_path(i) + "\">";
        for (int k = 0; k <= 4; ++k) {
            // Five keys spread evenly from 0 to the clip's end: a 0.6 s clip gets 0, 0.15, 0.3,
            // 0.45 and 0.6.
            const float t = length * k / 4;
            s += "<key t=\"" + std::to_string(t) + "\" x=\"" + std::to_string(0.1f * k) + "\" y=\"" +
                 std::to_string(0.05f * i) + "\" rot=\"" + std::to_string(10.0f * k - i) + "\"/>";
        }
        s += "</track>";
    }
    // Events sit mid-quarter, and e / 2 pairs them by part. In a 1 s clip part14 goes off at 0.125
    // and on at 0.375, then part13 off at 0.625 and on at 0.875, so each part ends switched on.
    for (int e = 0; e < 4; ++e)
        s += "<event t=\"" + std::to_string(length * (e + 0.5f) / 4) + "\" path=\"" + part_path(kParts - 1 - e / 2) +
             "\" value=\"" + (e % 2 == 0 ? "off" : "on") + "\"/>";
    return s + "</clip>";
}

std::shared_ptr<const ew::Controller> fighter_controller() {
    auto c = std::make_shared<ew::Controller>();
    c->add_int("anim").add_trigger("up_attack_h").add_trigger("kick");
    auto clip = [](const std::string& name, float length, bool loop) {
        std::string err;
        return ew::parse_clip(clip_text(name, length, loop), name + ".xml", &err);
    };
    c->add_state("idle", clip("idle_player", 1.0f, true));
    c->add_state("swing", clip("Heavy_swing", 0.6f, false));
    c->add_state("kick", clip("kick", 0.5f, false));
    c->add_transition("idle", "swing").if_trigger("up_attack_h");
    c->add_transition("idle", "kick").if_trigger("kick");
    // Triggers lead out of idle only, so both attacks must return there before another can start.
    c->add_transition("swing", "idle").at_end();
    c->add_transition("kick", "idle").at_end();
    return c;
}

void BM_AnimUpdateDuel(benchmark::State& state) {
    auto app_owner = bench_app(state);
    if (!app_owner) return;
    ew::App& app = *app_owner;
    auto controller = fighter_controller();
    ew::Animator* fighters[2] = {};
    // The callback fills fighters through a captured reference, so the pointers are null until the
    // scene is loaded.
    app.register_scene(0, {"bench", [&](ew::Scene& s) {
                               for (int f = 0; f < 2; ++f) {
                                   ew::SceneObject& root = s.create("fighter" + std::to_string(f));
                                   ew::SceneObject& torso = s.create("torso", &root);
                                   for (int i = 0; i < kParts; ++i) s.create("part" + std::to_string(i), &torso);
                                   fighters[f] = &root.add<ew::Animator>();
                                   fighters[f]->set_controller(controller);
                               }
                           }, {}});
    app.load_scene_now(0);
    if (!fighters[0]->bound()) {
        state.SkipWithError(fighters[0]->error().c_str());
        return;
    }
    // Advancing this system directly, not the whole application frame, keeps physics, drawing and
    // other work out of the measured time.
    auto& system = app.scene()->system<ew::AnimationSystem>();
    int frame = 0;
    // The pre-increment puts the first triggers on frame 30, not on the first frame.
    for (auto _ : state) {
        // Attack or kick about twice a second, as a busy duel does.
        if (++frame % 30 == 0) {
            fighters[0]->set_trigger("up_attack_h");
            fighters[1]->set_trigger("kick");
        }
        system.advance(1.0f / 60.0f);
    }
    // Two fighters per iteration, so the reported rate is fighter updates per second, twice the
    // frame rate.
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_AnimClipParse(benchmark::State& state) {
    // Built before the loop so that string building is not timed.
    const std::string text = clip_text("Heavy_swing", 0.6f, false);
    for (auto _ : state) {
        std::string err;
        benchmark::DoNotOptimize(ew::parse_clip(text, "Heavy_swing.xml", &err));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_AnimUpdateDuel);
BENCHMARK(BM_AnimClipParse);
