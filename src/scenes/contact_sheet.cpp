// A sheet of every equipment sprite and every arena, for looking at the art in one picture:
//   edgewise --headless --scene contact_sheet --size 1920x1400 --screenshot sheet.png
#include <string>

#include "combat/weapon_skins_man.hpp"
#include "platform/app/app.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/sprite_slot.hpp"
#include "scenes/scenes.hpp"

namespace {

using ew::Vec2;

void place(ew::Scene& s, const ew::Sprite& sprite, Vec2 at, Vec2 size) {
    if (sprite.empty()) return;
    ew::SceneObject& o = s.create(sprite.path);
    o.transform.local_position = at;
    auto& slot = o.add<ew::SpriteSlot>();
    slot.sprite = sprite;
    slot.size = size;
}

// Lays `sprites` out left to right in rows of `columns`, starting at the top-left `origin`.
float grid(ew::Scene& s, const std::vector<ew::Sprite>& sprites, int first, int columns, Vec2 origin, Vec2 cell, Vec2 size) {
    int row = 0;
    for (int i = first; i < static_cast<int>(sprites.size()); ++i) {
        const int k = i - first;
        row = k / columns;
        place(s, sprites[static_cast<std::size_t>(i)], {origin.x + (k % columns + 0.5f) * cell.x, origin.y - (row + 0.5f) * cell.y}, size);
    }
    return origin.y - (row + 1) * cell.y;
}

void build(ew::Scene& s) {
    auto& cam = s.create("Camera").add<ew::Camera>();
    cam.ortho_size = 11.5f;
    cam.background = {0.16f, 0.17f, 0.2f, 1};
    const float left = -15.5f;
    float y = 11.2f;
    y = grid(s, weapon_skins_man::sword_sprites(), 0, 6, {left, y}, {5.2f, 1.0f}, {3.8f, 0.6f});
    y = grid(s, weapon_skins_man::dagger_sprites(), 0, 9, {left, y}, {3.45f, 0.8f}, {1.6f, 0.64f}) - 0.1f;
    y = grid(s, weapon_skins_man::helmet_sprites(), 1, 12, {left, y}, {2.6f, 1.6f}, {1.4f, 1.4f});
    y = grid(s, weapon_skins_man::armour_sprites(), 1, 12, {left, y}, {2.6f, 2.2f}, {1.2f, 2.0f}) - 0.2f;
    std::vector<ew::Sprite> arenas;
    for (int i = 0; i < 9; ++i) arenas.push_back({"sprites/arenas/arena_" + std::to_string(i) + ".svg"});
    grid(s, arenas, 0, 3, {left, y}, {10.4f, 3.25f}, {10.0f, 3.0f});
}

}  // namespace

namespace scenes {
void register_contact_sheet(ew::App& app) { app.register_named_scene("contact_sheet", {"contact_sheet", build, {}}); }
}  // namespace scenes
