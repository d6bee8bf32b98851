/*
 * Turns a scene's sprite and text components into renderer calls. draw_world_frame starts the
 * frame, chooses the camera and builds one affine map from world units to pixels; draw_world then
 * collects the slots to show, sorts them and sends each through draw_slot or draw_text_slot. The
 * frame is left open, so the interface can be drawn over the world before the caller ends it.
 * Other callers can use draw_world with a view and a root of their own inside a frame already
 * begun.
 */
#include "platform/render/scene_draw.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/sprite_slot.hpp"
#include "platform/render/stage.hpp"

namespace ew {
namespace {

const Color kNoCameraBackground{0.09f, 0.10f, 0.13f, 1.0f};
constexpr float kDefaultOrthoSize = 5.0f;

void draw_through(Renderer& r, Scene& scene, const Camera* cam) {
    const Vec2 screen{static_cast<float>(r.width()), static_cast<float>(r.height())};
    const Vec2 centre = cam ? cam->object().transform.position() : Vec2{};
    // Pixels per world unit: the picture is 2 * ortho_size units high, so 720 pixels at size 5
    // give 72. A size of zero or less takes the default, which also keeps the divisor above zero.
    const float ppu = screen.y / (2.0f * (cam && cam->ortho_size > 0 ? cam->ortho_size : kDefaultOrthoSize));
    // World (y up) to pixels (y down) as one affine map, so any transform draws right.
    const Affine view{ppu, 0, 0, -ppu, screen.x * 0.5f - centre.x * ppu, screen.y * 0.5f + centre.y * ppu};
    draw_world(r, scene, view);
}

// The walk starts at the object itself, so a slot on the very object that holds the Stage counts
// as under it.
bool under_stage(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->try_get<Stage>()) return true;
    return false;
}

void draw_slot(Renderer& r, const Affine& view, const SpriteSlot& s) {
    Vec2 size = s.size;
    // Only both zero means unset; {2, 0} is taken as given.
    if (size.x == 0 && size.y == 0) {
        auto vs = r.sprite_view_size(s.sprite.path);
        if (!vs) return;  // missing: logged once by the renderer
        size = *vs / SpriteSlot::kViewBoxPerUnit;
    }
    const Affine m = view * s.object().transform.world_matrix();
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    const Vec2 o = s.offset;
    // Top-left, top-right, bottom-right, bottom-left of the picture in its own space.
    const Vec2 q[4] = {m.apply({o.x - hx, o.y + hy}), m.apply({o.x + hx, o.y + hy}), m.apply({o.x + hx, o.y - hy}),
                       m.apply({o.x - hx, o.y - hy})};
    // Flipping swaps texture coordinates and leaves the corners alone, so the offset is not
    // mirrored with the picture.
    Vec2 uv0{0, 0}, uv1{1, 1};
    if (s.flip_x) std::swap(uv0.x, uv1.x);
    if (s.flip_y) std::swap(uv0.y, uv1.y);
    // Lengths along the picture's own axes, so rotation and mirroring do not change the pixel size
    // asked for.
    const Vec2 px{m.apply_vector({size.x, 0}).length(), m.apply_vector({0, size.y}).length()};
    r.draw_sprite(s.sprite.path, q, uv0, uv1, s.color, px);
}

void draw_text_slot(Renderer& r, const Affine& view, const TextSlot& t) {
    const Transform& tr = t.object().transform;
    const Vec2 at = view.apply(tr.position());
    TextStyle st;
    // A font_size of 0.5 at y scale 1 and 72 pixels per unit gives 36 pixels.
    st.size_px = t.font_size * std::abs(tr.lossy_scale().y) * view.apply_vector({0, 1}).length();
    if (st.size_px < 1) return;
    st.bold = t.bold;
    st.wrap = false;
    st.color = t.color;
    // A box centred on the point and widened with the text's byte count: 3 bytes at 10 pixels give
    // 640 by 20.
    const Rect room{at.x - 8 * st.size_px * static_cast<float>(t.text.size() + 1), at.y - st.size_px,
                    16 * st.size_px * static_cast<float>(t.text.size() + 1), 2 * st.size_px};
    r.draw_text(t.text, room, st);
}

}  // namespace

void draw_world(Renderer& r, Scene& scene, const Affine& view, const SceneObject* root) {
    // Sprites and texts in one list, by sorting order (stable: creation order among equals).
    struct Item {
        int order;
        const SpriteSlot* sprite;
        const TextSlot* text;
    };
    std::vector<Item> items;
    // With a root the Stage test is skipped, or a Stage's own subtree could not be drawn.
    auto wanted = [&](const Component& c) {
        return root ? (&c.object() == root || c.object().is_descendant_of(*root)) : !under_stage(c.object());
    };
    // Sprites are collected before texts, so at equal order a text lies over a sprite.
    for (SpriteSlot* s : scene.find_components<SpriteSlot>())
        if (s->enabled() && !s->sprite.empty() && s->color.a > 0 && wanted(*s)) items.push_back({s->sorting_order, s, nullptr});
    for (TextSlot* t : scene.find_components<TextSlot>())
        if (t->enabled() && !t->text.empty() && t->color.a > 0 && wanted(*t)) items.push_back({t->sorting_order, nullptr, t});
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
    for (const Item& it : items) {
        if (it.sprite) draw_slot(r, view, *it.sprite);
        else draw_text_slot(r, view, *it.text);
    }
}

void draw_world_frame(Renderer& r, Scene* scene) {
    if (!scene) {
        r.begin_frame(kNoCameraBackground);
        return;
    }
    const Camera* cam = main_camera(*scene);
    r.begin_frame(cam ? cam->background : kNoCameraBackground);
    draw_through(r, *scene, cam);
}

}  // namespace ew
