// Reach fits every spacing two fighters can stand at: pressed together (bodies touching, the
// closest they get) up to 7.1, where the computer fighter still attacks, every attack of every
// sword lands once, and so does the dagger; the kick lands from pressed together to 5.8; at 8.0
// nothing reaches.
#include <string>

#include "combat/weapon_skins_man.hpp"
#include "combat_fighter_stage.hpp"

using namespace fighter_stage;

namespace {

// Pressed together: the solid bodies touch. Walking or a kick lunge gets no closer (below).
constexpr float kPressed = scenes::kBodyWidth;
constexpr float kFarthestAttack = 7.1f;  // the computer fighter attacks from here in
constexpr float kFarthestKick = 5.8f;    // and kicks from here in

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

TEST_P(Reach, LandsOnceFromPressedTogetherToSevenPointOneAndNotAtEight) {
    for (float d : {kPressed, 3.5f, 5.0f, kFarthestAttack}) {
        SCOPED_TRACE("distance " + std::to_string(d));
        EXPECT_FLOAT_EQ(attack_at(d), after_one_blow(GetParam()));
    }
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
                         testing::Values(KickCase{kPressed, true, true, 2}, KickCase{kPressed, false, true, 2},
                                         KickCase{4.0f, true, true, 2}, KickCase{kFarthestKick, true, true},
                                         KickCase{kFarthestKick, false, true}, KickCase{7.0f, true, false},
                                         KickCase{8.0f, true, false}, KickCase{8.0f, false, false}));

// A dagger thrown by either side reaches the other at every attacking spacing.
TEST(DaggerReach, StrikesFromPressedTogetherToSevenPointOne) {
    for (bool from_left : {true, false})
        for (float d : {kPressed, 4.0f, kFarthestAttack}) {
            SCOPED_TRACE(std::string(from_left ? "from the left" : "from the right") + " at " + std::to_string(d));
            Stage st;
            auto p = st.pair(d, {0, 8}, {0, 8});  // dagger 8: damage 45
            BareFighter& thrower = from_left ? *p.left : *p.right;
            BareFighter& target = from_left ? *p.right : *p.left;
            thrower.Throw();
            st.seconds(1.5);
            EXPECT_FLOAT_EQ(target.health, 100 - 45 * 1.3f);
            EXPECT_FLOAT_EQ(thrower.health, 100);
        }
}

// The closest spacing above is the closest there is: neither a held walk nor a kick lunge into
// a pressed opponent brings the bodies nearer than a hair (the lunge squeezes them for a step).
TEST(ClosestSpacing, WalkingAndKickingIntoAnOpponentGetNoCloserThanPressed) {
    Stage st;
    auto p = st.pair(kPressed + 0.5f);
    float closest = 100;
    for (int i = 0; i < 240; ++i) {
        if (p.left->idle_state) i % 80 == 40 ? p.left->Kick() : p.left->Step_for();
        p.left->stamina = 100;
        st.frames(1);
        closest = std::min(closest, x_of(*p.right) - x_of(*p.left));
    }
    EXPECT_GT(closest, kPressed - 0.1f);
}

}  // namespace
