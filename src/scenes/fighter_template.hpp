#pragma once
// The fighter: ten body parts on a bone rig (sprite, trigger collider, hit receiver and rag-doll
// part each), the sword, the block detector, the kicking foot, the dagger hand and its release,
// the sounds, and the solid body that walks on the ground. The human and the computer fighter
// are the same template in two looks; who drives it is a parameter.
//
//   scenes::FighterSpec spec;
//   spec.look = scenes::FighterLook::enemy;
//   spec.name = "enemy";
//   spec.facing_right = false;
//   spec.add_fighter = [](ew::SceneObject& root) -> Player_contr& { return root.add<AI>(); };
//   ew::SceneObject& f = scene.instantiate(scenes::fighter_template(spec), {13, 0});
//
// The root stands at the feet (y 0 on the ground); its local x scale (+1 or -1) is the facing.
// The template fills every template field of the fighter component; equipping (Set_params,
// Set_sword_param) and the sound volume are left to the fighter or its creator.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/app/app.hpp"
#include "platform/core/scene.hpp"

class Player_contr;

namespace scenes {

enum class FighterLook {
    player,  // blue cloth, body parts carry Hit_detector
    enemy,   // red cloth, body parts carry AI_hit, a dagger miss detector behind the back
};

struct FighterSpec {
    // The root's name; empty: "bone_player" for the player look, "enemy" for the enemy look,
    // so a computer fighter never takes the human fighter's name by default.
    std::string name;
    FighterLook look = FighterLook::player;
    bool facing_right = true;
    // Adds the fighter component to the root and returns it (Player_input, AI, a test fighter).
    std::function<Player_contr&(ew::SceneObject& root)> add_fighter;
    // Negative group shared by everything of this fighter; 0 takes the next free one.
    int collision_group = 0;
    // Added to every sprite's order (0..14), so one fighter can be drawn over the other.
    int sorting_base = 0;
};

ew::Template fighter_template(FighterSpec spec);

// The pictures a fighter of that look shows wearing that kit (sword, dagger, armour, helmet
// indices, as Set_params takes them), at the sizes it draws them: a scene's load rasterises them.
std::vector<ew::ScenePicture> fighter_pictures(FighterLook look, std::array<int, 4> kit);
// The kit's part of them: what one fighter of a look shows that another does not.
std::vector<ew::ScenePicture> kit_pictures(std::array<int, 4> kit);

// --- tuning (world units and seconds) ---
inline constexpr float kRigScale = 1.15f;          // the art is drawn for a 5 unit fighter; ours is 5.8
inline constexpr float kMoveSpeed = 6.0f;          // a step starts at 6 u/s ...
inline constexpr float kBodyDamping = 4.0f;        // ... and glides out over 6 / 4 = 1.5 units
inline constexpr float kDaggerThrowSpeed = 0.45f;  // units per physics step (22.5 u/s)
inline constexpr float kDaggerRotSpeed = 20.0f;    // degrees per physics step
// The solid box two fighters cannot pass. Pressed together they stand one width apart, and the
// clips are drawn to land every cut, thrust, kick and dagger from there out (a narrower body let
// fighters hug inside their own blades).
inline constexpr float kBodyWidth = 2.6f;
inline constexpr float kBodyHeight = 5.6f;

// The ten body parts, spelled as the death code knows them, in `bodyparts` order: the torso
// first, every other part after the one it hangs from.
inline constexpr std::array<const char*, 10> kBodyParts = {
    "torso_sprite", "head_sprite",   "right arm sprite", "right lower arm", "left arm",
    "left lower arm", "right leg image", "right lower leg", "leg image",      "lower leg image",
};
// Paths below the root of the objects the animations switch.
inline constexpr const char* kSwordPath = "rig/hips/spine/right shoulder/right elbow/right lower arm/sword";
inline constexpr const char* kKickerPath = "rig/hips/right hip/right knee/right lower leg/kicker";
inline constexpr const char* kDaggerHandPath = "rig/hips/spine/left shoulder/left elbow/left lower arm/dagger_container";
inline constexpr const char* kBlockPath = "rig/block_det";
inline constexpr const char* kThrowReleasePath = "rig/throw_release";
inline constexpr const char* kMissDetectPath = "rig/miss_detect";
inline constexpr const char* kControllerAsset = "anim/fighter/controller.xml";

// The ground (top at y 0) from `left` to `right`, and a wall at each end.
ew::SceneObject& add_floor(ew::Scene& s, float left, float right);

}  // namespace scenes
