// Reach fits the opponent's distances: at an x distance of 7.0 every attack of every sword lands
// on the other fighter, at 5.8 the kick lands, at 8.0 nothing reaches.
#include <string>

#include "combat/weapon_skins_man.hpp"
#include "combat_fighter_stage.hpp"

using namespace fighter_stage;

namespace {

struct Blow {
    int sword;
    bool high;
    bool from_left;  // the human fighter attacks the computer fighter, or the other way round
};

std::string blow_name(const testing::TestParamInfo<Blow>& info) {
    const Blow& b = info.param;
    return "sword" + std::to_string(b.sword) + (b.high ? "_high" : "_low") + (b.from_left ? "_fromLeft" : "_fromRight");
}

std::vector<Blow> all_blows() {
    std::vector<Blow> out;
    for (int s = 0; s < weapon_skins_man::kSwords; ++s)
        for (bool high : {true, false})
            for (bool from_left : {true, false}) out.push_back({s, high, from_left});
    return out;
}

// Health the defender has left after one blow of `b` at full stamina against no armour.
float after_one_blow(const Blow& b) {
    const float base = weapon_skins_man::swor_dam_st[b.sword];
    return 100 - std::max(base, 5.0f) * (b.high ? 1.0f : 1.3f);
}

class Reach : public testing::TestWithParam<Blow> {
protected:
    // Plays the attack at `distance` and returns the defender's health at the end.
    float attack_at(float distance) {
        const Blow& b = GetParam();
        Stage st;
        auto p = st.pair(distance, {b.sword}, {b.sword});
        BareFighter& attacker = b.from_left ? *p.left : *p.right;
        BareFighter& defender = b.from_left ? *p.right : *p.left;
        b.high ? attacker.Upper_attack() : attacker.Lower_attack();
        st.frames(2);
        const char* expected = weapon_skins_man::rapier_st[b.sword] ? (b.high ? "Heavy_thrust" : "upper_attack2")
                                                                    : (b.high ? "Heavy_swing" : "upper_attack");
        EXPECT_EQ(clip(attacker), expected);
        st.finish_move(attacker);
        st.frames(10);
        return defender.health;
    }
};

TEST_P(Reach, LandsOnceAtSevenAndNotAtEight) {
    EXPECT_FLOAT_EQ(attack_at(7.0f), after_one_blow(GetParam()));
    EXPECT_FLOAT_EQ(attack_at(8.0f), 100.0f);
}

INSTANTIATE_TEST_SUITE_P(EverySwordBothAttacks, Reach, testing::ValuesIn(all_blows()), blow_name);

struct KickCase {
    float distance;
    bool from_left;
    bool lands;
    int kicks = 1;  // body parts the foot enters in the step it lands
};

class KickReach : public testing::TestWithParam<KickCase> {};

TEST_P(KickReach, KnocksDownAtKickingDistanceOnly) {
    const KickCase& c = GetParam();
    Stage st;
    auto p = st.pair(c.distance);
    BareFighter& attacker = c.from_left ? *p.left : *p.right;
    BareFighter& defender = c.from_left ? *p.right : *p.left;
    defender.stamina_res = 0;  // so the loss reads exactly
    const float start = x_of(defender);
    attacker.Kick();
    EXPECT_FLOAT_EQ(attacker.stamina, 80);
    bool knocked_down = false;
    for (int i = 0; i < 60; ++i) {
        st.frames(1);
        knocked_down = knocked_down || clip(defender) == "knock_down";
    }
    EXPECT_EQ(knocked_down, c.lands);
    // Every part entered in the landing step is kicked; the foot is put away after that step.
    EXPECT_FLOAT_EQ(defender.stamina, c.lands ? 100.0f - 25.0f * c.kicks : 100.0f);
    EXPECT_FLOAT_EQ(defender.health, 100);
    const float pushed = (x_of(defender) - start) * (c.from_left ? 1.0f : -1.0f);
    if (c.lands)
        EXPECT_GT(pushed, 1.0f) << "knocked back";
    else
        EXPECT_NEAR(pushed, 0, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Distances, KickReach,
                         testing::Values(KickCase{5.8f, true, true}, KickCase{5.8f, false, true},
                                         KickCase{4.0f, true, true, 2}, KickCase{8.0f, true, false},
                                         KickCase{8.0f, false, false}, KickCase{7.0f, true, false}));

}  // namespace
