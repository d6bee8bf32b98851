// Software rendering of one 1280x720 frame: 60 turning sprites in the world, 30 text labels.
#include <benchmark/benchmark.h>

#include "bench_app.hpp"

#include "platform/app/app.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/renderer.hpp"
#include "platform/screen/scene_presenter.hpp"
#include "platform/render/sprite_slot.hpp"
#include "platform/ui/controls.hpp"

namespace {

const char* const kSprites[] = {"sprites/equipment/swords/sword_03.svg", "sprites/fighter/player/head.svg",
                                "sprites/fighter/enemy/torso.svg", "sprites/fx/coin.svg",
                                "sprites/equipment/helmets/helmet_05.svg", "sprites/fx/spark.svg"};

// range(0): sprites on or off; range(1): labels on or off (the parts of the frame, for comparison).
void render_frame(benchmark::State& state) {
    const bool with_sprites = state.range(0) != 0, with_labels = state.range(1) != 0;
    auto app_owner = bench_app(state);
    if (!app_owner) return;
    ew::App& app = *app_owner;
    app.register_scene(0, {"bench", [&](ew::Scene& s) {
                               s.create("cam").add<ew::Camera>().ortho_size = 5;
                               for (int i = 0; i < 60; ++i) {
                                   ew::SceneObject& obj = s.create("sprite" + std::to_string(i));
                                   obj.transform.local_position = {-8.0f + (i % 10) * 1.8f, -4.0f + (i / 10) * 1.6f};
                                   obj.transform.local_scale = {i % 3 == 0 ? -1.0f : 1.0f, 1.0f};
                                   obj.add<ew::SpriteSlot>().sprite = {kSprites[i % 6]};
                                   obj.set_active(with_sprites);
                               }
                               ew::SceneObject& canvas = s.create("Canvas");
                               canvas.add<ew::Canvas>();
                               for (int i = 0; i < 30; ++i) {
                                   ew::SceneObject& l = s.create("label" + std::to_string(i), &canvas);
                                   l.add<ew::UiRect>().place({0, 1}, {0, 1}, {360, 60});
                                   l.transform.local_position = {20.0f + (i % 5) * 380.0f, -20.0f - (i / 5) * 170.0f};
                                   auto& t = l.add<ew::Label>();
                                   t.text = "Label number " + std::to_string(i);
                                   t.font_size = 34;
                                   l.set_active(with_labels);
                               }
                           }, {}});
    app.load_scene_now(0);
    std::string error;
    auto renderer = ew::make_software_renderer(app, 1280, 720, &error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    ew::Scene& scene = *app.scene();
    std::vector<ew::SceneObject*> sprites;
    for (int i = 0; i < 60; ++i) sprites.push_back(scene.find_any("sprite" + std::to_string(i)));
    float angle = 0;
    for (auto _ : state) {
        angle += 3.0f;
        for (auto* s : sprites) s->transform.local_rotation = angle;
        ew::draw_scene(*renderer, &scene);
        renderer->end_frame();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(render_frame)->Args({1, 1})->Args({1, 0})->Args({0, 1})->Args({0, 0})->Unit(benchmark::kMillisecond);

}  // namespace
