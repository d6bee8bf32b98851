#pragma once
// The arsenal: every item's numbers, class-wide, and the pictures of the scene's items.
#include <array>
#include <span>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/render/sprite.hpp"

class weapon_skins_man : public ew::Component {
public:
    static constexpr int kSwords = 24, kDaggers = 18, kHelmets = 13, kArmours = 13;

    // Class-wide stat tables, constant for the whole run.
    static const std::array<float, kSwords> swor_dam_st;
    static const std::array<float, kSwords> arm_pirs_st;
    static const std::array<float, kSwords> sword_at_st_price;
    static const std::array<bool, kSwords> rapier_st;
    static const std::array<float, kDaggers> dagger_dam_st;
    static const std::array<float, kDaggers> dagger_rech_st;
    static const std::array<float, kDaggers> dagger_arm_p_st;
    static const std::array<float, kHelmets> helmet_armor_st;
    static const std::array<float, kArmours> plate_armor_st;
    static const std::array<float, kHelmets> helmet_stred_st;
    static const std::array<float, kArmours> armor_stred_st;

    // Pictures by item index, set by the scene.
    std::vector<ew::Sprite> daggers;
    std::vector<ew::Sprite> swords;
    std::vector<ew::Sprite> helmets;
    std::vector<ew::Sprite> armor;

    // Views of the class-wide tables (the same storage), bound when the component is created.
    std::span<const float> sword_damage_mas;
    std::span<const float> armor_pirc_mas;
    std::span<const float> dagger_damage_mas;
    std::span<const float> dagger_rech_mas;
    std::span<const float> dagger_armor_p_mas;
    std::span<const float> helmet_armor_mas;
    std::span<const float> plate_armor_mas;

    void awake() override;
    const char* kind() const override { return "weapon_skins_man"; }

    // The scene's pictures for every item, by the packaged art's file names.
    static std::vector<ew::Sprite> sword_sprites();
    static std::vector<ew::Sprite> dagger_sprites();
    static std::vector<ew::Sprite> helmet_sprites();  // index 0 is empty: no helmet
    static std::vector<ew::Sprite> armour_sprites();  // index 0 is empty: no armour
};
