/*
 * Holds the equipment figures and builds the matching sprite lists. An equipment number is the
 * index into the tables and the lists alike, so inserting or reordering an entry in one means
 * doing the same in its companions. Player_contr reads some tables through the copies made in
 * awake and others, such as rapier_st, directly.
 */
#include "combat/weapon_skins_man.hpp"

#include <cstdio>

// The four sword tables run in parallel: sword 1 has damage 15, piercing 15, a stamina price of 20
// and attacks with a thrust.
const std::array<float, 24> weapon_skins_man::swor_dam_st = {
    10, 15, 25, 30, 35, 45, 40, 30, 60, 70, 90, 40, 100, 120, 140, 95, 100, 140, 90, 105, 160, 110, 100, 100};
const std::array<float, 24> weapon_skins_man::arm_pirs_st = {
    10, 15, 15, 20, 15, 30, 25, 50, 35, 55, 20, 80, 65, 80, 75, 50, 65, 75, 75, 85, 85, 85, 90, 90};
const std::array<float, 24> weapon_skins_man::sword_at_st_price = {
    35, 20, 25, 35, 25, 30, 25, 25, 30, 55, 25, 25, 60, 60, 65, 30, 40, 50, 35, 40, 55, 35, 20, 20};
const std::array<bool, 24> weapon_skins_man::rapier_st = {
    false, true,  false, false, false, true,  false, true,  false, true, false, true,
    false, false, false, true,  true,  true,  true,  false, false, true, false, false};
// The three dagger tables run in parallel: dagger 7 does 50 damage, recharges in 12 seconds and
// has piercing 50.
const std::array<float, 18> weapon_skins_man::dagger_dam_st = {
    10, 15, 20, 25, 35, 35, 30, 50, 45, 70, 80, 75, 85, 60, 80, 85, 90, 95};
const std::array<float, 18> weapon_skins_man::dagger_rech_st = {
    8, 8, 6, 8, 7, 9, 5, 12, 4, 12, 12, 7, 9, 7, 7, 6, 9, 5};
const std::array<float, 18> weapon_skins_man::dagger_arm_p_st = {
    10, 15, 15, 20, 30, 40, 50, 50, 25, 50, 60, 65, 65, 65, 65, 70, 70, 80};
const std::array<float, 13> weapon_skins_man::helmet_armor_st = {0, 5, 10, 25, 25, 35, 65, 35, 75, 95, 95, 130, 150};
const std::array<float, 13> weapon_skins_man::plate_armor_st = {0, 5, 10, 25, 25, 35, 65, 35, 75, 95, 95, 130, 150};
// Penalties in percentage points: Set_sword_param takes the helmet's and the armour's from 100 to
// scale stamina recovery.
const std::array<float, 13> weapon_skins_man::helmet_stred_st = {0, 3, 5, 25, 10, 25, 25, 15, 20, 30, 15, 30, 25};
const std::array<float, 13> weapon_skins_man::armor_stred_st = {0, 5, 7, 30, 15, 30, 30, 25, 25, 40, 20, 35, 30};

// Has to run before a fighter equips, since Set_sword_param reads these copies.
void weapon_skins_man::awake() {
    sword_damage_mas = swor_dam_st;
    armor_pirc_mas = arm_pirs_st;
    dagger_damage_mas = dagger_dam_st;
    dagger_rech_mas = dagger_rech_st;
    dagger_armor_p_mas = dagger_arm_p_st;
    helmet_armor_mas = helmet_armor_st;
    plate_armor_mas = plate_armor_st;
}

// The result has count entries, but those below first keep a default sprite, so that index and
// equipment number stay equal. The pattern must take exactly one int; %02d turns 7 into 07.
static std::vector<ew::Sprite> numbered(const char* pattern, int count, int first) {
    std::vector<ew::Sprite> out(static_cast<std::size_t>(count));
    for (int i = first; i < count; ++i) {
        char buf[96];
        std::snprintf(buf, sizeof buf, pattern, i);
        out[static_cast<std::size_t>(i)].path = buf;
    }
    return out;
}

std::vector<ew::Sprite> weapon_skins_man::sword_sprites() {
    return numbered("sprites/equipment/swords/sword_%02d.svg", kSwords, 0);
}
std::vector<ew::Sprite> weapon_skins_man::dagger_sprites() {
    return numbered("sprites/equipment/daggers/dagger_%02d.svg", kDaggers, 0);
}
// Starts at 1 because helmet 0 gives no armour and gets no picture path; its entry still exists.
std::vector<ew::Sprite> weapon_skins_man::helmet_sprites() {
    return numbered("sprites/equipment/helmets/helmet_%02d.svg", kHelmets, 1);
}
std::vector<ew::Sprite> weapon_skins_man::armour_sprites() {
    return numbered("sprites/equipment/armours/armour_%02d.svg", kArmours, 1);
}
