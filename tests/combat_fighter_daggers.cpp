// Thrown daggers from the real throw clip: release from the hand, flight per physics step,
// removal after 4 s of real time, recharge through a pause, the guard, the computer fighter's
// sword and its miss detector.
#include <cmath>
#include <optional>

#include "combat/Sword_script.hpp"
#include "combat/dagger_fly.hpp"
#include "combat/hit_receivers.hpp"
#include "combat_fighter_stage.hpp"
#include "platform/audio/audio_backend.hpp"
#include "platform/render/sprite_slot.hpp"

using namespace fighter_stage;
using scenes::FighterLook;

namespace {

// A fighter that counts how often it stopped expecting a dagger.
class Watching_fighter : public BareFighter {
public:
    // Starts at 0 and goes up by one for each Set_dagger_miss call, so a test can require exactly
    // one notice instead of merely some.
    int misses = 0;
    void Set_dagger_miss() override { ++misses; }
};

// Returns the first live dagger, or null when there is none; the tests wait on both answers. An
// object already marked for destruction may still be in the scene's list, so it is skipped and a
// dagger counts as gone as soon as something removes it.
ew::SceneObject* flying_dagger(Stage& st) {
    for (ew::SceneObject* o : st.scene().objects())
        if (o->name == "dagger" && !o->pending_destroy()) return o;
    return nullptr;
}

TEST(FighterDaggers, LeaveTheHandAtTheReleaseAndFlyStraightPerPhysicsStep) {
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "facing right" : "facing left");
        Stage st;
        BareFighter& f = st.fighter(0, right, {0, 4});
        st.settle();
        auto& held = f.dagger_container->get<ew::SpriteSlot>();
        EXPECT_FALSE(held.enabled());
        f.Throw();
        ew::Vec2 hand_before;
        bool shown = false;
        ew::SceneObject* d = nullptr;
        // The hand is sampled before each frame is run, so when the loop ends hand_before is where
        // the hand was just before the frame that released the dagger. The bound of 60 frames
        // makes a throw that never releases fail at the assertion below instead of hanging.
        for (int i = 0; i < 60 && !d; ++i) {
            hand_before = f.dagger_container->transform.position();
            st.frames(1);
            // The sprite is in the hand only for part of the clip, so one sighting in any frame is
            // remembered.
            shown = shown || (held.enabled() && held.sprite == f.dagger_skin);
            d = flying_dagger(st);
        }
        ASSERT_TRUE(d) << "released by the throw clip";
        EXPECT_TRUE(shown) << "the dagger was in the hand before it left";
        EXPECT_FALSE(held.enabled()) << "and is gone from the hand after";
        EXPECT_NEAR(d->transform.position().x, hand_before.x, 1e-4);
        EXPECT_NEAR(d->transform.position().y, hand_before.y, 1e-4);
        EXPECT_GT(hand_before.y, 3.5f) << "thrown overhand, at head and chest height";
        EXPECT_EQ(d->tag, "dagger");
        EXPECT_EQ(d->get<ew::SpriteSlot>().sprite, f.dagger_skin);

        const ew::Vec2 p0 = d->transform.position();
        const float r0 = d->transform.local_rotation;
        // Flight advances per physics step, not per drawn frame, so the steps that really ran are
        // counted. The expected distance is then speed times steps, whatever number of steps the
        // 20 frames held.
        const auto s0 = st.app->time().fixed_step_count();
        st.frames(20);
        const float steps = static_cast<float>(st.app->time().fixed_step_count() - s0);
        const float sign = right ? 1.0f : -1.0f;
        EXPECT_NEAR(d->transform.position().x - p0.x, sign * f.dagger_throw_speed * steps, 1e-3);
        EXPECT_NEAR(d->transform.position().y, p0.y, 1e-4) << "level flight";
        const float turned = d->transform.local_rotation - r0;  // angles come back within one turn
        // A throw to the right turns by a negative angle and one to the left by a positive one, so
        // adding the signed expected turn should cancel it. The angle read back may be off by
        // whole turns: a real turn of -400 read as -40 gives -40 + 400 = 360, and the remainder by
        // 360 is 0.
        EXPECT_NEAR(std::remainder(turned + sign * f.dagger_rot_speed * steps, 360.0f), 0, 1e-2);
    }
}

TEST(FighterDaggers, ADaggerThatHitsNothingIsGoneAfterFourSecondsOfRealTime) {
    Stage st;
    BareFighter& f = st.fighter(0, true);
    st.settle();
    f.Throw();
    ASSERT_TRUE(st.until([&] { return flying_dagger(st) != nullptr; }));
    // Read in the first frame the dagger is seen, so it can lag the true release slightly; the
    // 0.05 s tolerance below covers that.
    const double released = st.app->time().real_time();
    EXPECT_TRUE(st.until([&] { return flying_dagger(st) == nullptr; }, 5.0));
    EXPECT_NEAR(st.app->time().real_time() - released, 4.0, 0.05);
    // The whole history is searched after the dagger is gone, so a second whoosh at the release,
    // in flight or at removal would also be counted.
    int whooshes = 0;
    for (const ew::AudioEvent& e : st.app->service<ew::AudioBackend>().history())
        if (e.kind == ew::AudioEvent::Kind::play && e.clip == "sounds/whoosh.wav") ++whooshes;
    EXPECT_EQ(whooshes, 1);
}

TEST(FighterDaggers, RechargeAndLifetimeRunThroughAPause) {
    Stage st;
    BareFighter& f = st.fighter(0, true, {0, 0});  // dagger 0: recharge 8 s
    st.settle();
    // Taken before Throw, because the recharge is measured from the start of the throw, while the
    // dagger's 4 s of life count from its release. The two clocks need separate starting points.
    const double thrown = st.app->time().real_time();
    f.Throw();
    ASSERT_TRUE(st.until([&] { return flying_dagger(st) != nullptr; }));
    ew::SceneObject* d = flying_dagger(st);
    const double released = st.app->time().real_time();
    // With the time scale at 0 no physics step runs, yet real time goes on. That separates what
    // depends on steps, the flight, from what depends on real time, the lifetime and the recharge.
    st.app->time().set_time_scale(0);
    const ew::Vec2 frozen = d->transform.position();
    st.seconds(2.0);
    ASSERT_EQ(flying_dagger(st), d);
    EXPECT_EQ(d->transform.position(), frozen) << "no physics step, no flight";
    EXPECT_FALSE(f.dagger_available);
    // Two of the four seconds have passed in the pause, so about two are left and a limit of 3 s
    // is enough. The time scale is still 0 here, so the removal itself happens while paused.
    EXPECT_TRUE(st.until([&] { return flying_dagger(st) == nullptr; }, 3.0));
    EXPECT_NEAR(st.app->time().real_time() - released, 4.0, 0.05);
    EXPECT_TRUE(st.until([&] { return f.dagger_available; }, 5.0));
    EXPECT_NEAR(st.app->time().real_time() - thrown, 8.0, 0.05) << "from the start of the throw, paused or not";
    st.app->time().set_time_scale(1);
}

// A hit or a kick that cuts the throw short, before the release, throws nothing; the release is
// put away with the rest of the throw, and the next throw after the recharge flies as usual.
TEST(FighterDaggers, AThrowCutShortThrowsNothingAndTheNextOneFlies) {
    for (bool kicked : {false, true}) {
        SCOPED_TRACE(kicked ? "kicked" : "hit");
        Stage st;
        BareFighter& f = st.fighter(0, true, {0, 8});  // dagger 8: recharge 4 s
        st.settle();
        ew::SceneObject& release = child(f, scenes::kThrowReleasePath);
        f.Throw();
        // An active release object means the throw is under way but the dagger has not left yet.
        // Interrupting at this moment is the tightest case: the release is already armed and must
        // be cancelled.
        ASSERT_TRUE(st.until([&] { return release.active_self(); }, 1.0));
        if (kicked) {
            f.Kicked();
        } else {
            ew::SceneObject& torso = *f.bodyparts[0];
            f.Receive_damage(10, torso.transform, &torso, 10, true);
        }
        // Longer than the throw needs to release a dagger, but well short of the 4 s recharge, so
        // the dagger must still be unavailable afterwards. The next wait of up to 3 s then reaches
        // past the end of the recharge.
        st.seconds(1.5);
        EXPECT_EQ(flying_dagger(st), nullptr) << "no dagger from a throw cut short";
        EXPECT_FALSE(release.active_self()) << "the release is put away";
        EXPECT_FALSE(f.dagger_available) << "the recharge still runs";
        ASSERT_TRUE(st.until([&] { return f.dagger_available; }, 3.0));
        // The recharge alone is not enough for a second throw: the fighter must also be done with
        // the move it is in.
        st.finish_move(f);
        f.Throw();
        EXPECT_TRUE(st.until([&] { return flying_dagger(st) != nullptr; }, 1.0));
    }
}

// One row of the damage table: the thrower's dagger, the target's armour and helmet, and the
// health the target should have left out of 100.
struct DaggerHit {
    int dagger;
    int armor, helmet;
    float expected_health;
};

class DaggerStrike : public testing::TestWithParam<DaggerHit> {};

TEST_P(DaggerStrike, ReachesTheOtherAtStrikingDistanceAndIsRemoved) {
    const DaggerHit& c = GetParam();
    Stage st;
    auto p = st.pair(7.0f, {0, c.dagger}, {0, 0, c.armor, c.helmet});
    p.left->Throw();
    st.frames(2);
    EXPECT_EQ(clip(*p.left), "throw");
    ASSERT_TRUE(st.until([&] { return flying_dagger(st) != nullptr; }));
    // The 1 s limit is well below the 4 s lifetime, so a dagger that disappears in time was
    // removed by the hit and did not simply expire.
    EXPECT_TRUE(st.until([&] { return flying_dagger(st) == nullptr; }, 1.0)) << "removed by the body it struck";
    EXPECT_NEAR(p.right->health, c.expected_health, 1e-3);
    EXPECT_TRUE(p.right->i_am_hit);
    EXPECT_FLOAT_EQ(p.left->health, 100);
}

// The expected healths work out as 100 - 58.5 = 41.5, then 100 - 6.5 = 93.5, and for the last row
// 0.5 - 0.5 * 110 / 190 = 0.2105, times 95 is 20, times 1.3 is 26, which leaves 74.
INSTANTIATE_TEST_SUITE_P(Daggers, DaggerStrike,
                         testing::Values(DaggerHit{8, 0, 0, 100 - 45 * 1.3f},  // no armour: the whole 45
                                         DaggerHit{0, 12, 12, 100 - 5 * 1.3f},  // 10 vs 300: the minimum 5
                                         DaggerHit{17, 9, 9, 100 - 95 * (0.5f - 0.5f * 110 / 190) * 1.3f}));

TEST(FighterDaggers, TheHighGuardStopsADaggerWithASpark) {
    Stage st;
    auto p = st.pair(7.0f, {0, 8});
    // The body takes no dagger here: only the guard can stop it.
    for (auto& part : p.right->bodyparts) part->get<Hit_receiver>().set_enabled(false);
    p.right->Dodge();
    // The guard takes a few frames to come up, and the dagger is thrown only once dodged_up
    // confirms it.
    st.frames(3);
    ASSERT_TRUE(p.right->dodged_up);
    p.left->Throw();
    int sparks = 0;
    for (int i = 0; i < 90; ++i) {
        st.frames(1);
        // A spark may vanish again before the loop ends, so the highest count seen in any frame is
        // kept.
        sparks = std::max(sparks, st.count("spark"));
    }
    EXPECT_EQ(flying_dagger(st), nullptr) << "removed at the guard";
    EXPECT_GE(sparks, 1);
    EXPECT_FLOAT_EQ(p.right->health, 100);
}

// The computer fighter's blade knocks a dagger out of the air; the human fighter's does not.
TEST(FighterDaggers, OnlyTheComputerFightersSwordStopsDaggers) {
    for (bool computer_defends : {true, false}) {
        SCOPED_TRACE(computer_defends ? "computer fighter's sword" : "human fighter's sword");
        Stage st;
        auto& human = st.fighter<Watching_fighter>(0, true, {0, 8}, FighterLook::player);
        auto& computer = st.fighter<Watching_fighter>(7, false, {0, 8}, FighterLook::enemy);
        // Only the computer's sword script is handed its fighter; the human's sword gets no such
        // call in either round.
        computer.sword_data->Set_enemy_sword(&computer);
        st.settle();
        Watching_fighter& thrower = computer_defends ? human : computer;
        Watching_fighter& defender = computer_defends ? computer : human;
        // The defender's blade held in guard, switched on as an attack would: it lies across the
        // dagger's path in front of the body.
        defender.sword_col->set_enabled(true);
        thrower.Throw();
        // Long enough for the dagger to arrive, yet far below its 4 s lifetime. It is gone in both
        // rounds, so the defender's health is what tells a dagger stopped by the blade from one
        // that reached the body.
        st.seconds(1.2);
        EXPECT_EQ(flying_dagger(st), nullptr);
        if (computer_defends) {
            EXPECT_FLOAT_EQ(defender.health, 100);
            // Being knocked down by the sword also ends the wait for the dagger, so the fighter is
            // told exactly once.
            EXPECT_EQ(defender.misses, 1);
        } else {
            EXPECT_LT(defender.health, 100) << "the dagger flew through the blade into the body";
        }
    }
}

// A dagger that flies over a knocked-down computer fighter leaves the detector behind it.
TEST(FighterDaggers, MissDetectorTellsTheComputerFighterTheDaggerFlewPast) {
    Stage st;
    auto& human = st.fighter<Watching_fighter>(0, true, {0, 8}, FighterLook::player);
    auto& computer = st.fighter<Watching_fighter>(7, false, {}, FighterLook::enemy);
    st.settle();
    human.Throw();
    // The dagger is thrown first and the fighter knocked down shortly after, so that it is low by
    // the time the dagger passes over. The 1.2 s in total stay below the dagger's lifetime, which
    // is why it must still exist at the end.
    st.seconds(0.2);
    computer.player_anim->set_trigger("suffer_down");
    st.seconds(1.0);
    EXPECT_EQ(flying_dagger(st) != nullptr, true) << "still flying on, past the fighter";
    EXPECT_FLOAT_EQ(computer.health, 100);
    EXPECT_EQ(computer.misses, 1);
}

}  // namespace
