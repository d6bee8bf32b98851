// The fighter's numbers: equipment, blow damage, armour, stamina, hit and kick reactions.
#include <gtest/gtest.h>

#include "combat/weapon_skins_man.hpp"
#include "support/combat_fixture.hpp"

using testing_support::BareFighter;
using testing_support::CombatStage;

namespace {

// Pins the table entries that the numbers in the other tests are worked out from, such as the
// weights 25 and 30 of helmet 3 and armour 3, and the rapier list that decides between thrust and
// swing.
TEST(Arsenal, TablesHoldTheirPromises) {
    using W = weapon_skins_man;
    for (int k = 0; k < W::kHelmets; ++k) EXPECT_EQ(W::helmet_armor_st[k], W::plate_armor_st[k]) << k;
    EXPECT_EQ(W::helmet_stred_st[3], 25);
    EXPECT_EQ(W::armor_stred_st[3], 30);
    std::vector<int> rapiers;
    for (int s = 0; s < W::kSwords; ++s)
        if (W::rapier_st[s]) rapiers.push_back(s);
    EXPECT_EQ(rapiers, (std::vector<int>{1, 5, 7, 9, 11, 15, 16, 17, 18, 21}));
    EXPECT_EQ(W::swor_dam_st[22], W::swor_dam_st[23]);
    EXPECT_EQ(W::arm_pirs_st[22], 90);
    EXPECT_EQ(*std::min_element(W::dagger_rech_st.begin(), W::dagger_rech_st.end()), 4);
    EXPECT_EQ(*std::max_element(W::dagger_rech_st.begin(), W::dagger_rech_st.end()), 12);
    // The views are the class-wide tables themselves, not copies.
    CombatStage stage;
    auto& arsenal = stage.scene().find("Weapon Images")->get<weapon_skins_man>();
    // Equal data pointers prove shared storage; equal contents alone would also be true of a copy.
    EXPECT_EQ(arsenal.sword_damage_mas.data(), W::swor_dam_st.data());
    EXPECT_EQ(arsenal.plate_armor_mas.data(), W::plate_armor_st.data());
}

TEST(FighterSetUp, EquipmentSetsTheStats) {
    CombatStage stage;
    BareFighter& f = stage.fighter(0, true, /*sword*/ 7, /*dagger*/ 8, /*armor*/ 9, /*helmet*/ 5);
    EXPECT_TRUE(f.rapier);
    EXPECT_EQ(f.sword_data->damage_base, 30);
    EXPECT_EQ(f.sword_data->armor_piercing, 50);
    EXPECT_EQ(f.sword_st_price, 25);
    // Armour and helmet simply add up, here to 130, and this sum is what a blow's piercing is set
    // against.
    EXPECT_EQ(f.integral_armor_value(), 95 + 35);
    EXPECT_EQ(f.dagger_recharge_time_value(), 4);
    EXPECT_EQ(f.dagger_damage_value(), 45);
    // The weights 40 and 25 leave 35 of 100, so 0.2 + 0.2 * 0.35 = 0.27 stamina per restore step.
    EXPECT_FLOAT_EQ(f.stamina_res, 0.2f + 0.2f * (100 - 40 - 25) / 100);
    EXPECT_EQ(f.dagger_skin.path, "sprites/equipment/daggers/dagger_08.svg");
}

// The rate is 0.2 plus 0.2 times the share of 100 that the weights leave free. Armour 3 and helmet
// 3 weigh 30 + 25 = 55, leaving 0.45, so 0.2 + 0.09 = 0.29. With nothing worn it is the full 0.4.
TEST(FighterSetUp, RegenerationFollowsTheWeights) {
    struct Case {
        int armor, helmet;
        float per_step;
    };
    for (Case c : {Case{0, 0, 0.4f}, Case{9, 9, 0.26f}, Case{3, 3, 0.29f}, Case{1, 12, 0.34f}}) {
        CombatStage stage;
        BareFighter& f = stage.fighter(0, true, 0, 0, c.armor, c.helmet);
        EXPECT_NEAR(f.stamina_res, c.per_step, 1e-5) << c.armor << "/" << c.helmet;
    }
}

// Where armour is at least the piercing, the expected factors equal piercing / (2 * armour): 90
// against 300 gives 0.15, and 10 against 10 gives 0.5. Sword 23 then deals 100 * 0.15 = 15, or
// 19.5 unforced. Sword 0 against 300 would deal about 0.17, which is raised to 5 first and becomes
// 6.5 unforced.
TEST(Damage, ArmourFactorAndMultiplier) {
    struct Case {
        int sword;
        float stamina;
        int armor, helmet;  // total armour from the tables
        bool force;
        float loss;
    };
    // Sword 23 against 300 armour: factor 0.15. Sword 0 against none: factor 1. Piercing equal to
    // armour: 0.5. Tiny results are raised to 5 before the 1.3 of an unforced blow.
    for (Case c : {Case{23, 100, 12, 12, true, 15}, Case{23, 100, 12, 12, false, 19.5f}, Case{0, 100, 0, 0, true, 10},
                   Case{0, 100, 0, 0, false, 13}, Case{0, 100, 12, 12, true, 5}, Case{0, 100, 12, 12, false, 6.5f},
                   Case{2, 100, 1, 2, true, 12.5f}, Case{23, 50, 0, 0, true, 50}}) {
        CombatStage stage;
        BareFighter& attacker = stage.fighter(0, true, c.sword);
        BareFighter& defender = stage.fighter(7, false, 0, 0, c.armor, c.helmet);
        attacker.stamina = c.stamina;
        // No attack is played here, so the blow has to be loaded by hand. This call scales the
        // sword's damage by stamina: 50 of 100 turns sword 23's 100 into 50.
        attacker.sword_data->Set_stamina_dam(attacker.stamina, attacker.max_stamina);
        defender.Receive_damage(attacker.sword_data->damage, defender.object().transform, nullptr,
                                attacker.sword_data->armor_piercing, c.force);
        EXPECT_NEAR(100 - defender.health, c.loss, 1e-4) << "sword " << c.sword << " armour " << c.armor << "+" << c.helmet;
    }
    EXPECT_FLOAT_EQ(Player_contr::Armor_factor(10, 10), 0.5f);
    EXPECT_NEAR(Player_contr::Armor_factor(10, 300), 1.0f / 60, 1e-6);
}

// Damage is the sword's base scaled by the stamina share, with a floor of 1 when nothing is left.
TEST(Damage, BlowDamageComesFromStaminaBeforeThePrice) {
    CombatStage stage;
    BareFighter& f = stage.fighter(0, true, 12);  // damage 100, price 60
    struct Case {
        float stamina, damage;
    };
    for (Case c : {Case{100, 100}, Case{10, 10}, Case{0, 1}}) {
        f.sword_data->Set_stamina_dam(c.stamina, 100);
        EXPECT_FLOAT_EQ(f.sword_data->damage, c.damage);
    }
    BareFighter& g = stage.fighter(0, true, 0);  // price 35
    g.stamina = 30;
    // Order matters inside the attack. The damage is taken from the 30 stamina first, then the
    // price of 35 is paid and floored at 0. Paying first would leave no stamina and a damage of 1.
    g.Upper_attack();
    EXPECT_EQ(g.stamina, 0);
    EXPECT_FLOAT_EQ(g.sword_data->damage, 3);  // 30 % of 10
    EXPECT_TRUE(g.sword_data->force_attack);
    // Stamina is 0 by now and the attack still goes through, clearing the force flag: unlike a
    // kick, a blow needs no minimum.
    g.Lower_attack();
    EXPECT_FALSE(g.sword_data->force_attack);
}

// The first hit opens a half-second window in which others are ignored. The second comes at 0.45 s
// and costs nothing; at 0.55 s the window is closed and the third counts.
TEST(Damage, HalfSecondOfRealTimeWithoutFurtherHits) {
    CombatStage stage;
    BareFighter& f = stage.fighter(0, true);
    auto hit = [&] { f.Receive_damage(10, f.object().transform, nullptr, 10, true); };
    hit();
    EXPECT_EQ(f.health, 90);
    EXPECT_TRUE(f.i_am_hit);
    EXPECT_TRUE(f.sword_data->being_hit);
    stage.app->time().set_time_scale(0);  // a pause does not stretch the window
    stage.app.seconds(0.45);
    hit();
    EXPECT_EQ(f.health, 90);
    stage.app.seconds(0.1);
    EXPECT_FALSE(f.i_am_hit);
    hit();
    EXPECT_EQ(f.health, 80);
}

// Starting at 5 ends at exactly 0, and starting at 4 ends at -1: both are deaths, and health is
// not clamped. The disposal must run once.
TEST(Damage, DeathAtZeroAndBelow) {
    for (float start : {5.0f, 4.0f}) {
        CombatStage stage;
        BareFighter& f = stage.fighter(0, true);
        f.health = start;
        f.Receive_damage(1, f.object().transform, nullptr, 10, true);  // raised to 5
        EXPECT_EQ(f.health, start - 5);
        EXPECT_FALSE(f.alive);
        EXPECT_EQ(f.disposed, 1);
    }
}

// The guard is set as a bare flag, without the animation. A blocked blade costs no health and
// opens no window, while a kick still takes its 25 stamina through the guard.
TEST(Guard, UpperBlockStopsBladesButNotKicks) {
    CombatStage stage;
    BareFighter& f = stage.fighter(0, true);
    f.dodged_up = true;
    f.Receive_damage(50, f.object().transform, nullptr, 50, false);
    EXPECT_EQ(f.health, 100);
    EXPECT_FALSE(f.i_am_hit);
    f.stamina = 10;
    f.Kicked();
    EXPECT_EQ(f.stamina, 0);  // floored, not -15
    EXPECT_EQ(f.health, 100);
    EXPECT_TRUE(f.sword_data->being_hit);
    EXPECT_FALSE(f.i_am_hit);  // a kick opens no invulnerability window
}

TEST(Guard, HeldBlockRegeneratesAtHalfRateWithoutCap) {
    CombatStage stage;
    BareFighter& f = stage.fighter(0, true);
    f.dodged_up = true;
    // Each blocked call adds half of 0.4, so 100 calls add 20 to the full 100.
    for (int i = 0; i < 100; ++i) f.Stamina_restore();
    EXPECT_NEAR(f.stamina, 120, 1e-3);
    f.dodged_up = false;
    // Stamina above the maximum is neither raised further nor cut back to 100.
    f.Stamina_restore();
    EXPECT_NEAR(f.stamina, 120, 1e-3);  // full outside the block: stays where it is
    // Below full, the block still regains at half rate, outside it at the whole rate.
    f.stamina = 50;
    f.dodged_up = true;
    // Ten blocked calls add 10 * 0.2 = 2, giving 52; the ten unblocked ones below add 4, giving
    // 56.
    for (int i = 0; i < 10; ++i) f.Stamina_restore();
    EXPECT_NEAR(f.stamina, 52, 1e-3);
    f.dodged_up = false;
    for (int i = 0; i < 10; ++i) f.Stamina_restore();
    EXPECT_NEAR(f.stamina, 56, 1e-3);
}

TEST(Moves, KickNeedsTwentyStaminaAndLife) {
    CombatStage stage;
    BareFighter& f = stage.fighter(0, true);
    f.stamina = 19.9f;
    f.Kick();
    EXPECT_FLOAT_EQ(f.stamina, 19.9f);
    // Exactly 20 is enough, and the kick spends all of it.
    f.stamina = 20;
    f.Kick();
    EXPECT_EQ(f.stamina, 0);
    // Facing right, the kick lunges forward, so the movement is towards +x.
    EXPECT_GT(f.movement_value().x, 0);
    f.stamina = 100;
    // Stamina is full again, so being dead is the one reason left to refuse the kick.
    f.alive = false;
    f.Kick();
    EXPECT_EQ(f.stamina, 100);
}

}  // namespace
