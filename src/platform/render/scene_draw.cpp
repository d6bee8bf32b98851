#include "platform/render/scene_draw.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/sprite_slot.hpp"
#include "platform/ui/ui_system.hpp"

namespace ew {
namespace {

const Color kNoCameraBackground{0.09f, 0.10f, 0.13f, 1.0f};
constexpr float kDefaultOrthoSize = 5.0f;

void draw_world(Renderer& r, Scene& scene, const Camera* cam) {
    const Vec2 screen{static_cast<float>(r.width()), static_cast<float>(r.height())};
    const Vec2 centre = cam ? cam->object().transform.position() : Vec2{};
    const float ppu = screen.y / (2.0f * (cam && cam->ortho_size > 0 ? cam->ortho_size : kDefaultOrthoSize));
    // World (y up) to pixels (y down) as one affine map, so any transform draws right.
    const Affine view{ppu, 0, 0, -ppu, screen.x * 0.5f - centre.x * ppu, screen.y * 0.5f + centre.y * ppu};

    std::vector<SpriteSlot*> slots;
    for (SpriteSlot* s : scene.find_components<SpriteSlot>())
        if (s->enabled() && !s->sprite.empty() && s->color.a > 0) slots.push_back(s);
    std::stable_sort(slots.begin(), slots.end(),
                     [](const SpriteSlot* a, const SpriteSlot* b) { return a->sorting_order < b->sorting_order; });
    for (SpriteSlot* s : slots) {
        Vec2 size = s->size;
        if (size.x == 0 && size.y == 0) {
            auto vs = r.sprite_view_size(s->sprite.path);
            if (!vs) continue;  // missing: logged once by the renderer
            size = *vs / 100.0f;
        }
        const Affine m = view * s->object().transform.world_matrix();
        const float hx = size.x * 0.5f, hy = size.y * 0.5f;
        const Vec2 o = s->offset;
        // Top-left, top-right, bottom-right, bottom-left of the picture in its own space.
        const Vec2 q[4] = {m.apply({o.x - hx, o.y + hy}), m.apply({o.x + hx, o.y + hy}), m.apply({o.x + hx, o.y - hy}),
                           m.apply({o.x - hx, o.y - hy})};
        Vec2 uv0{0, 0}, uv1{1, 1};
        if (s->flip_x) std::swap(uv0.x, uv1.x);
        if (s->flip_y) std::swap(uv0.y, uv1.y);
        const Vec2 px{m.apply_vector({size.x, 0}).length(), m.apply_vector({0, size.y}).length()};
        r.draw_sprite(s->sprite.path, q, uv0, uv1, s->color, px);
    }
}

}  // namespace

void draw_scene(Renderer& r, Scene* scene) {
    if (!scene) {
        r.begin_frame(kNoCameraBackground);
        return;
    }
    const Camera* cam = main_camera(*scene);
    r.begin_frame(cam ? cam->background : kNoCameraBackground);
    draw_world(r, *scene, cam);
    UiSystem& ui = scene->system<UiSystem>();
    ui.layout({static_cast<float>(r.width()), static_cast<float>(r.height())});
    ui.draw(r);
}

}  // namespace ew
