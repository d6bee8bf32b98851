#pragma once
// The names of the scene objects that the game's components find each other by. Scene builders
// create them under these names and components look them up through them (ew::require), so a
// name is spelled once.

namespace scene_names {

// Each scene's central object: cross-scene state, the scene's manager and texts.
inline constexpr const char* logic = "Logic";
// The human fighter.
inline constexpr const char* player = "bone_player";
// The arsenal with every item's picture.
inline constexpr const char* weapon_images = "Weapon Images";
// The click every menu button plays.
inline constexpr const char* button_sound = "ButtonSound";
// The clash every parry plays.
inline constexpr const char* parry_sound = "ParrySound";

}  // namespace scene_names
