// Two fighters face to face on the meadow at striking distance, for looking at the fighter:
//   edgewise --headless --scene duel --frames 30 --screenshot duel.png
// In a window the left fighter takes the battle keys (i high, k low, a kick, d dagger, hold w to
// guard, j and l to step); the right one stands guard.
#include <array>

#include "combat/Player_contr.hpp"
#include "common/scene_names.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/app/app.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/sprite_slot.hpp"
#include "scenes/combat_effects.hpp"
#include "scenes/fighter_template.hpp"

namespace {

using ew::Scene;
using ew::SceneObject;
using ew::Vec2;

constexpr float kDistance = 7.0f;  // the duel's striking distance
constexpr float kArenaHalfWidth = 29.0f;
constexpr float kCameraSize = 4.6f;
constexpr const char* kArena = "sprites/arenas/arena_0.svg";
constexpr const char* kColumn = "sprites/arenas/column_0.svg";
// sword, dagger, armour, helmet
constexpr std::array<int, 4> kPlayerKit{8, 3, 2, 2};
constexpr std::array<int, 4> kEnemyKit{7, 6, 4, 6};

// A fighter with the plain subclass duties; `keys` lets the player try the moves.
class Duel_fighter : public Player_contr {
public:
    bool keys = false;

    void on_enable() override {
        Set_sword_param();
        Set_sound();
    }
    void fixed_update() override { Stamina_restore(); }
    void update() override {
        if (keys && alive) read_keys();
        Check_idle_state();
    }
    ew::Routine Dispose_body() override {
        if (death_scream) death_scream->play();
        co_return;
    }
    const char* kind() const override { return "Duel_fighter"; }

private:
    void read_keys() {
        ew::Input& in = app().input();
        if (in.key_down("a")) Kick();
        if (in.key_up("w")) Set_block(false);
        if (in.key_down("i") && stamina >= min_at_st && !dodged_up) Upper_attack();
        if (in.key_down("k") && stamina >= min_at_st && !dodged_up) Lower_attack();
        if (in.key_down("d") && dagger_available) Throw();
        if (in.key_held("l") && idle_state) Step_for();
        if (in.key_held("j") && idle_state) Step_back();
        if (in.key_held("w") && !dodged_up) Dodge();
    }
};

SceneObject& fighter(Scene& s, scenes::FighterLook look, const char* name, float x, bool facing_right,
                     std::array<int, 4> kit, bool keys) {
    scenes::FighterSpec spec;
    spec.name = name;
    spec.look = look;
    spec.facing_right = facing_right;
    spec.sorting_base = look == scenes::FighterLook::player ? 20 : 0;
    spec.add_fighter = [kit, keys](SceneObject& root) -> Player_contr& {
        auto& f = root.add<Duel_fighter>();
        f.Set_params(kit[0], kit[1], kit[2], kit[3]);
        f.keys = keys;
        return f;
    };
    return s.instantiate(scenes::fighter_template(spec), {x, 0});
}

}  // namespace

namespace scenes {

void build_duel(Scene& s) {
    s.create(scene_names::logic).add<transfer_items>();
    add_weapon_images(s);
    add_parry_sound(s);

    SceneObject& arena = s.create("arena");
    arena.transform.local_position = {0, 6};
    auto& back = arena.add<ew::SpriteSlot>();
    back.sprite = {kArena};
    back.sorting_order = -100;
    for (float x : {-14.0f, 14.0f}) {
        SceneObject& column = s.create("column", &arena);
        column.transform.set_position({x, 5});
        auto& slot = column.add<ew::SpriteSlot>();
        slot.sprite = {kColumn};
        slot.sorting_order = -90;
    }
    add_floor(s, -kArenaHalfWidth, kArenaHalfWidth);

    fighter(s, FighterLook::player, scene_names::player, -kDistance / 2, true, kPlayerKit, true);
    fighter(s, FighterLook::enemy, "enemy", kDistance / 2, false, kEnemyKit, false);

    SceneObject& cam = s.create("Camera");
    cam.transform.local_position = {0, 3.3f};
    cam.add<ew::Camera>().ortho_size = kCameraSize;
}

ew::SceneDef duel_scene() {
    // The backdrop is most of the rasterising; the fighters' parts are small.
    std::vector<ew::ScenePicture> pictures{{kArena, {}}, {kColumn, {}}};
    for (auto& p : fighter_pictures(FighterLook::player, kPlayerKit)) pictures.push_back(p);
    for (auto& p : fighter_pictures(FighterLook::enemy, kEnemyKit)) pictures.push_back(p);
    return {"duel", build_duel, {}, pictures, kCameraSize};
}

}  // namespace scenes
