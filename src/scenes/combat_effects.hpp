#pragma once
// What a fight leaves in the air: the thrown dagger, the blood spray, the parry spark; and the
// two scene objects the combat code finds by name, "Weapon Images" and "ParrySound".
#include "platform/core/scene.hpp"

namespace scenes {

// Drawn above both fighters (whose orders stay below 100).
inline constexpr int kEffectsSortingOrder = 200;

// A thrown dagger (tag "dagger", `dagger_fly`, trigger collider, sprite slot, whoosh) in the
// thrower's collision group, so it never meets the thrower's own body, sword or guard. `scale`
// matches the thrower's rig so the flying dagger is as large as the one in the hand.
ew::Template dagger_template(int collision_group, float scale);
// Blood at a struck body part; it removes itself after `kBloodSeconds` of real time.
ew::Template blood_template(float scale);
inline constexpr float kBloodSeconds = 0.6f;
// The spark of a parry; the block detector removes it after 0.4 s of game time.
ew::Template spark_template(float scale);

// "Weapon Images": the arsenal with every item's picture.
ew::SceneObject& add_weapon_images(ew::Scene& s);
// "ParrySound": the clash every parry plays.
ew::SceneObject& add_parry_sound(ew::Scene& s);

}  // namespace scenes
