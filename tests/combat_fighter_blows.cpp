// Blows between two real fighters: one hit however many parts a blade touches, the high guard
// parries, and a scripted exchange at striking distance leaves each fighter's health where
// the damage rules put it.
#include <map>
#include <utility>
#include <vector>

#include "combat/Sword_script.hpp"
#include "combat/hit_receivers.hpp"
#include "combat/weapon_skins_man.hpp"
#include "combat_fighter_stage.hpp"
#include "platform/audio/audio_backend.hpp"

using namespace fighter_stage;

namespace {

// Notes which body parts a sword entered, and in which physics step.
class Blade_spy : public ew::Component {
public:
    std::vector<std::pair<std::uint64_t, std::string>>* log = nullptr;
    void on_trigger_enter(ew::Collider& other) override {
        if (other.object().try_get<Sword_script>()) log->push_back({app().time().fixed_step_count(), object().name});
    }
};

// Counts the blood sprays a fighter makes.
void count_blood(Player_contr& f, int& n) {
    ew::Template real = f.blood_pref;
    f.blood_pref = [real, &n](ew::Scene& s, ew::SceneObject* parent) -> ew::SceneObject& {
        ++n;
        return real(s, parent);
    };
}

int plays(Stage& st, const std::string& clip) {
    int n = 0;
    for (const ew::AudioEvent& e : st.app->service<ew::AudioBackend>().history())
        if (e.kind == ew::AudioEvent::Kind::play && e.clip == clip) ++n;
    return n;
}

TEST(FighterBlows, ABladeAcrossSeveralPartsInOneStepDealsOneHit) {
    Stage st;
    // Close in, so the blade held in guard lies across the other's head, body and arm.
    auto p = st.pair(3.0f);
    std::vector<std::pair<std::uint64_t, std::string>> entered;
    for (auto& part : p.right->bodyparts) part->add<Blade_spy>().log = &entered;
    int blood = 0;
    count_blood(*p.right, blood);
    const int hit_sounds = plays(st, "sounds/hit.wav");

    // The attack's bookkeeping without its swing: the blade is switched on where it lies.
    p.left->Upper_attack();
    p.left->player_anim->reset_trigger("up_attack_h");
    p.left->sword_col->set_enabled(true);
    st.frames(3);

    ASSERT_GE(entered.size(), 2u) << "the blade must touch several parts at once";
    std::map<std::uint64_t, int> per_step;
    for (auto& [step, part] : entered) ++per_step[step];
    EXPECT_GE(per_step[entered.front().first], 2) << "in one physics step";
    EXPECT_FLOAT_EQ(p.right->health, 90) << "sword 0, high: one blow of 10";
    EXPECT_EQ(blood, 1);
    EXPECT_EQ(plays(st, "sounds/hit.wav") - hit_sounds, 1);
    EXPECT_TRUE(p.right->i_am_hit);
}

struct GuardCase {
    int sword;
    bool high;
};

class HighGuard : public testing::TestWithParam<GuardCase> {};

TEST_P(HighGuard, ParriesEveryAttackWithASparkAndAClash) {
    Stage st;
    auto p = st.pair(7.0f, {GetParam().sword}, {GetParam().sword});
    p.right->Dodge();
    st.frames(3);
    ASSERT_EQ(clip(*p.right), "Upper_block");
    ASSERT_TRUE(p.right->block_det->active_self());
    int blood = 0;
    count_blood(*p.right, blood);
    GetParam().high ? p.left->Upper_attack() : p.left->Lower_attack();
    int sparks = 0;
    for (int i = 0; i < 70; ++i) {
        st.frames(1);
        sparks = std::max(sparks, st.count("spark"));
    }
    EXPECT_GE(sparks, 1);
    EXPECT_GE(plays(st, "sounds/parry.wav"), 1);
    EXPECT_FLOAT_EQ(p.right->health, 100);
    EXPECT_EQ(blood, 0);
    EXPECT_EQ(clip(*p.right), "Upper_block") << "the guard stays up";
    st.seconds(0.5);
    EXPECT_EQ(st.count("spark"), 0) << "the spark goes after 0.4 s";
}

INSTANTIATE_TEST_SUITE_P(Attacks, HighGuard,
                         testing::Values(GuardCase{0, true}, GuardCase{0, false}, GuardCase{7, true}, GuardCase{7, false}));

// Two fighters trade moves at striking distance; after each exchange the referee puts them back
// at 7.0 and lets them rest to full stamina.
TEST(FighterBlows, ScriptedExchangeEndsWhereTheRulesSay) {
    Stage st;
    // Left: sword 8 (60 dmg, 35 pierce), dagger 3 (25, 20), helmet 1 (armour 5).
    // Right: rapier 5 (45, 30), dagger 0 (10, 10), armour 4 + helmet 2 (armour 35).
    auto p = st.pair(7.0f, {8, 3, 0, 1}, {5, 0, 4, 2});
    BareFighter& a = *p.left;
    BareFighter& b = *p.right;
    auto reset = [&](float distance = 7.0f) {
        st.finish_move(a);
        st.finish_move(b);
        st.seconds(0.6);  // invulnerability over
        st.place(a, 0);
        st.place(b, distance);
        a.stamina = b.stamina = 100;
        st.frames(6);
    };
    auto play = [&](BareFighter& f) {
        st.frames(2);
        st.finish_move(f);
        st.frames(30);  // a dagger still in the air lands
    };

    // 1. High swing: factor(35, 35) = 0.5, 60 x 0.5 = 30.
    a.Upper_attack();
    play(a);
    EXPECT_FLOAT_EQ(b.health, 70);
    reset();
    // 2. Low rapier thrust: factor(30, 5) = 11/12, 45 x 11/12 x 1.3 = 53.625.
    b.Lower_attack();
    play(b);
    EXPECT_FLOAT_EQ(a.health, 46.375f);
    reset(5.8f);
    // 3. Kick at kicking distance: stamina, not health.
    const float regain = std::exchange(b.stamina_res, 0.0f);
    a.Kick();
    play(a);
    EXPECT_FLOAT_EQ(b.stamina, 75);
    EXPECT_FLOAT_EQ(b.health, 70);
    b.stamina_res = regain;
    reset();
    // 4. Dagger 0 into the left fighter: factor(10, 5) = 0.75, 10 x 0.75 = 7.5, x 1.3 = 9.75.
    b.Throw();
    play(b);
    EXPECT_FLOAT_EQ(a.health, 36.625f);
    reset();
    // 5. The left fighter raises its guard; the high thrust is parried.
    a.Dodge();
    st.frames(3);
    b.Upper_attack();
    play(b);
    EXPECT_FLOAT_EQ(a.health, 36.625f);
    a.Return_idle();
    reset();
    // 6. Dagger 3 into the armoured right fighter: factor(20, 35) = 2/7, 25 x 2/7 x 1.3 = 9.2857.
    a.Throw();
    play(a);
    EXPECT_NEAR(b.health, 70 - 25.0f * 2 / 7 * 1.3f, 1e-4);
    reset();
    // 7. High rapier thrust: 45 x 11/12 = 41.25 takes the left fighter below zero.
    b.Upper_attack();
    play(b);
    EXPECT_NEAR(a.health, 36.625f - 41.25f, 1e-4);
    EXPECT_FALSE(a.alive);
    EXPECT_EQ(a.disposed, 1);
    EXPECT_TRUE(b.alive);
}

// Both blades land in the same physics step: both blows count, whichever fighter was made first
// (reports of one step come in the order the colliders were made); two killing blows kill both.
struct TieCase {
    int sword;
    bool high;
    float distance;
    bool right_made_first;
    bool lethal = false;
};

class ExactTie : public testing::TestWithParam<TieCase> {};

TEST_P(ExactTie, BothBlowsOfTheStepLand) {
    const TieCase& c = GetParam();
    Stage st;
    BareFighter* right = c.right_made_first ? &st.fighter<>(c.distance, false, {c.sword}, scenes::FighterLook::enemy) : nullptr;
    BareFighter& left = st.fighter<>(0, true, {c.sword}, scenes::FighterLook::player);
    if (!right) right = &st.fighter<>(c.distance, false, {c.sword}, scenes::FighterLook::enemy);
    st.settle();
    std::vector<std::pair<std::uint64_t, std::string>> into_left, into_right;
    for (auto& part : left.bodyparts) part->add<Blade_spy>().log = &into_left;
    for (auto& part : right->bodyparts) part->add<Blade_spy>().log = &into_right;
    const float start = c.lethal ? 5.0f : 100.0f;
    left.health = right->health = start;

    for (BareFighter* f : {&left, right}) c.high ? f->Upper_attack() : f->Lower_attack();
    st.finish_move(left);
    st.finish_move(*right);
    ASSERT_FALSE(into_left.empty());
    ASSERT_FALSE(into_right.empty());
    ASSERT_EQ(into_left.front().first, into_right.front().first) << "a tie: both blades in one step";
    const float base = weapon_skins_man::swor_dam_st[c.sword];
    const float expected = start - base * (c.high ? 1.0f : 1.3f);
    EXPECT_FLOAT_EQ(left.health, expected);
    EXPECT_FLOAT_EQ(right->health, expected);
    EXPECT_EQ(left.alive, !c.lethal);
    EXPECT_EQ(right->alive, !c.lethal);
}

INSTANTIATE_TEST_SUITE_P(Swords, ExactTie,
                         testing::Values(TieCase{0, true, 7.0f, false}, TieCase{0, true, 7.0f, true},
                                         TieCase{0, false, 5.0f, false}, TieCase{0, false, 5.0f, true},
                                         TieCase{5, true, 7.0f, false}, TieCase{5, false, 7.0f, true},
                                         TieCase{8, true, 5.0f, true}, TieCase{7, false, 6.0f, false},
                                         TieCase{0, true, 7.0f, false, true}, TieCase{0, false, 7.0f, true, true}));

}  // namespace
