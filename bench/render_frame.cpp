// Software rendering of one 1280x720 frame: 60 turning sprites in the world, 30 text labels.
#include <benchmark/benchmark.h>

#include "bench_app.hpp"
#include "platform/render/camera.hpp"

#include "platform/app/app.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/renderer.hpp"
#include "platform/screen/scene_presenter.hpp"
#include "platform/render/sprite_slot.hpp"
#include "platform/ui/controls.hpp"

namespace {

// Measures software drawing of a 1280x720 frame in two ways. render_frame builds an artificial
// scene, can switch its sprites or labels off, and times turning the sprites, draw_scene and
// end_frame. BM_DuelDrawnVsBareBlit draws the real duel and, in the same iteration, has BareBlit
// copy the same sprites. BareBlit splits its work: plan() reads the scene and prepares surfaces
// and rectangles, and draw() only blits that list. So plan() has to follow step_frame and precede
// draw().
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
                                   // Ten columns by six rows, relying on integer division for the
                                   // row: sprite 59 is in column 9, row 5, at (8.2, 4).
                                   obj.transform.local_position = {-8.0f + (i % 10) * 1.8f, -4.0f + (i / 10) * 1.6f};
                                   obj.transform.local_scale = {i % 3 == 0 ? -1.0f : 1.0f, 1.0f};
                                   obj.add<ew::SpriteSlot>().sprite = {kSprites[i % 6]};
                                   // The objects are made in every case and only switched off, so
                                   // the scene's object count is the same for all four argument
                                   // pairs.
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
    // Looked up once here, so that building names and searching the scene stay out of the timed
    // loop.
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
// {0, 0} is the cost of a frame with neither group; subtracting it from {1, 0} or {0, 1} leaves
// roughly the share of the sprites or the labels.
BENCHMARK(render_frame)->Args({1, 1})->Args({1, 0})->Args({0, 1})->Args({0, 0})->Unit(benchmark::kMillisecond);

}  // namespace

// The duel at 1280x720 as the game draws it (the arena backdrop, the columns, both fighters)
// beside a bare SDL_BlitSurface of the same sprites at the sizes they are drawn, upright, each
// rasterised once: both arms in every iteration, in turn first. The benchmark's time is the
// game's; blit_ms and ratio compare.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <map>

#include "platform/app/presenter.hpp"
#include "platform/core/files.hpp"
#include "scenes/scenes.hpp"

namespace {

// Owns target and the surfaces in pictures, and frees them only on destruction, so the pointers
// borrowed by blits stay valid between plans. It must not be copied, as both copies would free the
// same surfaces.
struct BareBlit {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    std::map<std::string, SDL_Surface*> pictures;
    struct Blit {
        SDL_Surface* s;
        SDL_Rect at;
    };
    std::vector<Blit> blits;
    ~BareBlit() {
        for (auto& [k, s] : pictures) SDL_FreeSurface(s);
        SDL_FreeSurface(target);
    }
    SDL_Surface* picture(ew::App& app, const std::string& path, int w, int h) {
        // The size is part of the key because one picture drawn at two sizes needs two surfaces.
        const std::string key = path + "@" + std::to_string(w) + "x" + std::to_string(h);
        auto it = pictures.find(key);
        if (it != pictures.end()) return it->second;
        SDL_Surface* s = nullptr;
        if (auto bytes = app.assets().read(path)) {
            // SDL reads straight from this memory without copying it, so bytes must outlive the
            // SDL_RWclose below.
            SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
            if (SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, w, h)) {
                // Converting to the target's pixel format here spares the timed blits that work.
                s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(raw);
                SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
            }
            SDL_RWclose(rw);
        }
        // A failure is stored as null too, so it is not tried again every frame. plan() leaves
        // such sprites out, and SDL_FreeSurface accepts null.
        return pictures[key] = s;
    }
    // Where the frame's sprites stand now, in drawing order (untimed).
    void plan(ew::App& app, ew::Scene& scene, ew::Renderer& r) {
        blits.clear();
        const ew::Camera* cam = ew::main_camera(scene);
        // Pixels per world unit. ortho_size is half the height of the view, so a size of 5 gives
        // 720 / 10 = 72.
        const float ppu = 720.0f / (2.0f * cam->ortho_size);
        const ew::Vec2 c = cam->object().transform.position();
        // Puts the camera's position at pixel (640, 360) and flips y, since world y grows upwards
        // and pixel rows grow downwards. With 72 pixels per unit and the camera at the origin,
        // world (1, 1) becomes (712, 288).
        const ew::Affine view{ppu, 0, 0, -ppu, 640 - c.x * ppu, 360 + c.y * ppu};
        std::vector<ew::SpriteSlot*> slots;
        for (ew::SpriteSlot* s : scene.find_components<ew::SpriteSlot>())
            if (s->enabled() && !s->sprite.empty()) slots.push_back(s);
        // The sort must be stable so that sprites with equal sorting_order keep the order in which
        // find_components gave them.
        std::stable_sort(slots.begin(), slots.end(),
                         [](auto* a, auto* b) { return a->sorting_order < b->sorting_order; });
        for (ew::SpriteSlot* s : slots) {
            ew::Vec2 size = s->size;
            // A size of zero on both axes means the picture's own size, at 100 to a world unit:
            // 250 by 100 becomes 2.5 by 1. If that size is unknown it stays zero, and the sprite
            // ends up one pixel wide and high.
            if (size.x == 0 && size.y == 0) size = r.sprite_view_size(s->sprite.path).value_or(ew::Vec2{}) / 100.0f;
            const ew::Affine m = view * s->object().transform.world_matrix();
            // The length of the transformed side is its drawn size whatever the rotation or
            // mirroring. Fractions are cut off, and a sprite never shrinks below one pixel.
            const int w = std::max(1, static_cast<int>(m.apply_vector({size.x, 0}).length()));
            const int h = std::max(1, static_cast<int>(m.apply_vector({0, size.y}).length()));
            const ew::Vec2 centre = m.apply(s->offset);
            if (SDL_Surface* p = picture(app, s->sprite.path, w, h))
                blits.push_back({p, {static_cast<int>(centre.x) - w / 2, static_cast<int>(centre.y) - h / 2, w, h}});
        }
    }
    void draw() {
        for (Blit& b : blits) {
            // SDL_BlitSurface writes the clipped rectangle back through this pointer, so it gets a
            // copy and the plan stays unchanged.
            SDL_Rect at = b.at;
            SDL_BlitSurface(b.s, nullptr, target, &at);
        }
    }
};

void BM_DuelDrawnVsBareBlit(benchmark::State& state) {
    auto app = bench_app(state);
    if (!app) return;
    scenes::register_all(*app);
    app->load_named_scene_now("duel");
    ew::Scene& scene = *app->scene();
    ew::Renderer& r = *app->presenter()->renderer();
    BareBlit bare;
    for (int i = 0; i < 30; ++i) {  // the fighters on guard; every picture rasterised once
        app->step_frame();
        ew::draw_scene(r, &scene);
        r.end_frame();
        bare.plan(*app, scene, r);
    }
    SideBySide arms;
    for (auto _ : state) {
        app->step_frame();
        // Placed after the step and before the arms, so both draw the same state, and a picture
        // needed at a new size is rasterised here instead of inside draw().
        bare.plan(*app, scene, r);
        arms.run(
            state,
            [&] {
                ew::draw_scene(r, &scene);
                r.end_frame();
            },
            [&] { bare.draw(); });
    }
    arms.report(state, "game_ms", "blit_ms", 1e-3);
    // Taken from the last plan, so sprites whose picture could not be loaded are not counted.
    state.counters["sprites"] = static_cast<double>(bare.blits.size());
}
BENCHMARK(BM_DuelDrawnVsBareBlit)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
