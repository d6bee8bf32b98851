// Death of a real fighter: the rig falls apart into hinged parts, the struck part is flung, the
// sword drops, and blood comes once per accepted hit.
#include <cmath>
#include <string>

#include "platform/core/math.hpp"

#include "combat/Sword_script.hpp"
#include "combat/dagger_fly.hpp"
#include "combat_fighter_stage.hpp"

using namespace fighter_stage;

namespace {

void count_blood(Player_contr& f, int& n) {
    ew::Template real = f.blood_pref;
    f.blood_pref = [real, &n](ew::Scene& s, ew::SceneObject* parent) -> ew::SceneObject& {
        ++n;
        return real(s, parent);
    };
}

struct Kill {
    bool by_dagger;
    bool victim_on_right;
};

class Killing : public testing::TestWithParam<Kill> {};

TEST_P(Killing, FallsApartIntoHingedPartsAndTheStruckPartFlies) {
    const Kill& c = GetParam();
    Stage st;
    auto p = st.pair(7.0f, {8, 8}, {8, 8});
    BareFighter& killer = c.victim_on_right ? *p.left : *p.right;
    BareFighter& victim = c.victim_on_right ? *p.right : *p.left;
    victim.health = 5;
    c.by_dagger ? killer.Throw() : killer.Upper_attack();
    ASSERT_TRUE(st.until([&] { return !victim.alive; }, 2.0));

    // The frame of the killing blow: the blood marks the struck part, which already flies at
    // 40 away from the facing.
    ew::SceneObject* blood = st.scene().find("blood");
    ASSERT_TRUE(blood);
    ew::SceneObject* part = nullptr;
    for (auto& bp : victim.bodyparts)
        if ((bp->transform.position() - blood->transform.position()).length() < 1e-4f) part = bp.get();
    ASSERT_TRUE(part);
    const std::string struck = part->name;
    auto* flying = part->try_get<ew::PhysicsBody>();
    ASSERT_TRUE(flying);
    const float away = victim.object().transform.lossy_scale().x > 0 ? -40.0f : 40.0f;
    EXPECT_FLOAT_EQ(flying->velocity().x, away) << struck;
    EXPECT_FLOAT_EQ(flying->velocity().y, 0);
    EXPECT_EQ(victim.disposed, 1);
    EXPECT_FALSE(victim.object().try_get<ew::PhysicsBody>()) << "the walking body is gone";
    EXPECT_FALSE(victim.object().get<ew::BoxCollider>().enabled()) << "and its solid box";
    EXPECT_FALSE(victim.player_anim->enabled()) << "the pose froze";

    for (std::size_t i = 0; i < victim.bodyparts.size(); ++i) {
        ew::SceneObject& bp = *victim.bodyparts[i];
        SCOPED_TRACE(bp.name);
        auto* body = bp.try_get<ew::PhysicsBody>();
        ASSERT_TRUE(body);
        EXPECT_FALSE(bp.get<ew::BoxCollider>().is_trigger()) << "solid now";
        auto* hinge = bp.try_get<ew::HingeJoint>();
        if (bp.name == "torso_sprite") {
            EXPECT_FALSE(hinge);
            EXPECT_EQ(bp.parent()->name, "spine") << "the torso keeps its place in the rig";
            continue;
        }
        ASSERT_TRUE(hinge);
        ew::SceneObject* connect = bp.get<Die>().connect.get();
        EXPECT_EQ(hinge->anchor(), Die::anchor_for(bp.name));
        EXPECT_EQ(hinge->connected_body(), connect->try_get<ew::PhysicsBody>());
        EXPECT_EQ(bp.parent(), connect);
    }
    // The hinges sit on the joints of the drawn body: the head's on the neck, the others at the
    // top of each limb where it meets the part above.
    st.frames(1);
    ew::SceneObject& head = *victim.bodyparts[1];
    if (struck != "head_sprite") {
        const ew::Vec2 neck = child(victim, "rig/hips/spine/neck").transform.position();
        const ew::Vec2 hinge = head.get<ew::HingeJoint>().world_anchor();
        EXPECT_LT((hinge - neck).length(), 0.6f);
    }

    // The rag doll comes to rest on the ground, still in one piece, and the sword lies there too.
    st.seconds(2.5);
    for (auto& ref : victim.bodyparts) {
        ew::SceneObject& bp = *ref;
        SCOPED_TRACE(bp.name);
        EXPECT_GT(bp.transform.position().y, -0.2f);
        EXPECT_LT(bp.transform.position().y, 2.0f);
        if (auto* hinge = bp.try_get<ew::HingeJoint>()) {
            EXPECT_TRUE(hinge->is_connected());
            EXPECT_LT((hinge->world_anchor() - hinge->connected_world_anchor()).length(), 0.2f);
        }
    }
    ew::SceneObject& sword = victim.sword_data->object();
    EXPECT_TRUE(sword.try_get<ew::PhysicsBody>());
    EXPECT_FALSE(victim.sword_col->enabled());
    EXPECT_GT(sword.transform.position().y, -0.1f) << "on the ground, not through it";
    EXPECT_LT(sword.transform.position().y, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Blows, Killing,
                         testing::Values(Kill{false, true}, Kill{false, false}, Kill{true, true}, Kill{true, false}),
                         [](const testing::TestParamInfo<Kill>& i) {
                             return std::string(i.param.by_dagger ? "dagger" : "sword") +
                                    (i.param.victim_on_right ? "_victimRight" : "_victimLeft");
                         });

// Nothing of a dead fighter strikes: not the sword falling onto the killer, not the sword or the
// limbs walked over afterwards, not a blade killed in the middle of its cut.
struct Remains {
    float killer_distance;
    bool mid_swing;  // the victim dies with its own blade out
    bool guard;      // the killer raises its guard while the remains fall
};

class RemainsHurtNoOne : public testing::TestWithParam<Remains> {};

TEST_P(RemainsHurtNoOne, NeitherTheFallingSwordNorTheBodyWalkedOver) {
    const Remains& c = GetParam();
    Stage st;
    auto p = st.pair(c.killer_distance, {8}, {8});
    BareFighter& killer = *p.left;
    BareFighter& victim = *p.right;
    victim.health = 5;
    if (c.mid_swing) {
        victim.Upper_attack();
        ASSERT_TRUE(st.until([&] { return victim.sword_col->enabled(); }, 1.0));
        killer.sword_col->set_enabled(true);  // the killer's blade is already across the body
        killer.sword_data->being_hit = false;
        killer.sword_data->damage = 50;
    } else {
        killer.Lower_attack();
    }
    ASSERT_TRUE(st.until([&] { return !victim.alive; }, 2.0));
    killer.sword_col->set_enabled(false);

    bool recoiled = false, knocked = false;
    auto watch = [&] {
        recoiled = recoiled || killer.i_am_hit || clip(killer) == "recoil";
        knocked = knocked || clip(killer) == "knock_down";
    };
    // The sword drops and the body falls, onto the killer or its raised guard, which strikes no
    // sparks off them; then the killer walks over the remains and back.
    if (c.guard) killer.Dodge();
    int sparks = 0;
    for (int i = 0; i < 120; ++i) {
        st.frames(1);
        watch();
        sparks = std::max(sparks, st.count("spark"));
    }
    EXPECT_EQ(sparks, 0);
    killer.Return_idle();
    EXPECT_FALSE(victim.sword_col->enabled()) << "the dead fighter's blade is off";
    float farthest = x_of(killer);
    for (bool forward : {true, false})
        for (int i = 0; i < 240; ++i) {
            if (killer.idle_state) forward ? killer.Step_for() : killer.Step_back();
            st.frames(1);
            watch();
            farthest = std::max(farthest, x_of(killer));
        }
    EXPECT_FLOAT_EQ(killer.health, 100);
    EXPECT_FALSE(recoiled);
    EXPECT_FALSE(knocked);
    EXPECT_GT(farthest, x_of(victim) - 1.0f) << "walked onto the remains";
}

INSTANTIATE_TEST_SUITE_P(Spacings, RemainsHurtNoOne,
                         testing::Values(Remains{scenes::kBodyWidth, false, false}, Remains{3.0f, false, true},
                                         Remains{scenes::kBodyWidth, true, true}, Remains{5.0f, true, false}),
                         [](const testing::TestParamInfo<Remains>& i) {
                             return std::string(i.param.mid_swing ? "midSwing_" : "lowCut_") +
                                    std::to_string(static_cast<int>(i.param.killer_distance * 10)) +
                                    (i.param.guard ? "_guarded" : "");
                         });

// Killed with its foot out, a fighter kicks no more: the foot is put away before the next physics
// step, so the living fighter can stand right where the frozen kick points and is never kicked.
TEST(FighterDeath, AFighterKilledMidKickKicksNoMore) {
    Stage st;
    auto p = st.pair(7.0f);  // out of kicking reach, so the kick cannot land before the death
    BareFighter& victim = *p.left;
    BareFighter& other = *p.right;
    ew::SceneObject& foot = child(victim, scenes::kKickerPath);
    victim.Kick();
    ASSERT_TRUE(st.until([&] { return foot.active_self(); }, 1.0));

    victim.health = 5;
    ew::SceneObject& torso = *victim.bodyparts[0];
    victim.Receive_damage(10, torso.transform, &torso, 10, true);
    ASSERT_FALSE(victim.alive);
    EXPECT_TRUE(st.until([&] { return !foot.active_self(); }, 0.05)) << "the foot is put away";

    const float foot_x = foot.transform.position().x;
    other.stamina_res = 0;
    bool knocked = false;
    for (float x : {foot_x + 1.0f, foot_x, foot_x - 1.0f}) {
        st.place(other, x);
        for (int i = 0; i < 30; ++i) {
            st.frames(1);
            knocked = knocked || clip(other) == "knock_down";
        }
    }
    EXPECT_FALSE(knocked);
    EXPECT_FLOAT_EQ(other.stamina, 100);
}

TEST(FighterDeath, OneBloodPerAcceptedHitTheKillingOneIncluded) {
    Stage st;
    auto p = st.pair(7.0f);  // sword 0: 10 a high blow
    BareFighter& a = *p.left;
    BareFighter& b = *p.right;
    b.health = 25;
    int blood = 0;
    count_blood(b, blood);
    for (int blow = 1; blow <= 3; ++blow) {
        a.stamina = 100;
        a.Upper_attack();
        st.until([&] { return b.i_am_hit || !b.alive; });
        st.finish_move(a);
        st.seconds(0.6);
        st.place(a, 0);
        if (b.alive) st.place(b, 7);
        st.frames(5);
        EXPECT_EQ(blood, blow);
    }
    EXPECT_FALSE(b.alive);
    EXPECT_FLOAT_EQ(b.health, -5);
    // Blows on the remains change nothing.
    a.stamina = 100;
    st.place(a, x_of(b) - 6.5f);
    a.Upper_attack();
    st.finish_move(a);
    EXPECT_EQ(blood, 3);
    EXPECT_FLOAT_EQ(b.health, -5);
    EXPECT_EQ(b.disposed, 1);
}

}  // namespace
