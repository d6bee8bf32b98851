// What a hit, a kick, a guard and a death do to a real fighter beyond the numbers: the blow a hit
// voids, the moves it drops, the pushes, the steps of the dead, the sound volume.
#include <string>

#include "combat/Sword_script.hpp"
#include "combat/dagger_fly.hpp"
#include "combat/hit_receivers.hpp"
#include "combat_fighter_stage.hpp"
#include "platform/audio/audio_source.hpp"

using namespace fighter_stage;

namespace {

void hit(Player_contr& f) {
    ew::SceneObject& torso = *f.bodyparts[0];
    f.Receive_damage(10, torso.transform, &torso, 10, true);
}

// Hit as its swing begins, a fighter recoils; its blade, lying across the other fighter, deals
// nothing however many frames (and clip checks) it stays there, until the half second is over.
TEST(FighterReactions, ARecoilingFightersBladeStrikesNothingUntilTheRecoilEnds) {
    Stage st;
    auto p = st.pair(3.0f);  // close: the blade held in guard lies across the other's body
    p.left->Upper_attack();
    ASSERT_TRUE(st.until([&] { return clip(*p.left) == "Heavy_swing"; }, 0.5));
    ASSERT_FALSE(p.left->sword_col->enabled()) << "hit before the cut";
    hit(*p.left);
    st.frames(3);
    ASSERT_EQ(clip(*p.left), "recoil");
    st.place(*p.left, 0);  // undo the push, so the blade lies where it did
    p.left->sword_data->damage = 10;
    p.left->sword_col->set_enabled(true);
    st.seconds(0.3);
    EXPECT_FLOAT_EQ(p.right->health, 100);
    EXPECT_TRUE(p.left->i_am_hit);
    // Out of the recoil, the same blade put in again cuts.
    st.seconds(0.4);
    ASSERT_FALSE(p.left->i_am_hit);
    p.left->sword_col->set_enabled(false);
    st.place(*p.left, 0);
    st.frames(2);
    p.left->sword_col->set_enabled(true);
    st.frames(3);
    EXPECT_FLOAT_EQ(p.right->health, 90);
}

// A hit drops every queued move, not only the attacks: no throw and no step follows the recoil,
// and the guard is put away.
TEST(FighterReactions, AHitDropsTheQueuedMovesAndTheGuard) {
    Stage st;
    BareFighter& f = st.fighter(0, true);
    st.settle();
    f.Throw();
    f.Step_for();
    f.block_det->set_active(true);
    hit(f);
    EXPECT_FALSE(f.block_det->active_self());
    for (const char* t : {"throw", "step_back", "up_attack", "kick"}) EXPECT_FALSE(f.player_anim->is_trigger_set(t)) << t;
    bool moved = false;
    for (int i = 0; i < 90; ++i) {
        st.frames(1);
        moved = moved || clip(f) == "throw" || clip(f) == "step_back";
    }
    EXPECT_FALSE(moved);
    EXPECT_EQ(clip(f), "idle_player");
}

// A hit and a kick push the fighter away from where it faces at 1.2 x moveSpeed (the kick's
// 0.8 knock-down push is replaced); both ways of being kicked push alike.
TEST(FighterReactions, HitsAndKicksPushBackAwayFromTheFacing) {
    struct Case {
        const char* what;
        void (*react)(BareFighter&);
    };
    const Case cases[] = {
        {"hit", [](BareFighter& f) { hit(f); }},
        {"kicked", [](BareFighter& f) { f.Kicked(); }},
        {"kicked through a body part", [](BareFighter& f) { f.bodyparts[0]->get<Hit_receiver>().Kicked(); }},
    };
    for (const Case& c : cases)
        for (bool right : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (right ? ", facing right" : ", facing left"));
            Stage st;
            BareFighter& f = st.fighter(0, right);
            st.settle();
            c.react(f);
            const float away = right ? -1.0f : 1.0f;
            EXPECT_FLOAT_EQ(f.rb->velocity().x, away * f.moveSpeed * 1.2f);
            EXPECT_FLOAT_EQ(f.movement_value().x, away * f.moveSpeed * 1.2f);
        }
}

// Raising the guard stops a fighter, but not one being pushed back by a hit.
TEST(FighterReactions, TheGuardDoesNotStopTheRecoilPush) {
    Stage st;
    BareFighter& f = st.fighter(0, true);
    st.settle();
    hit(f);
    f.Dodge();
    EXPECT_FLOAT_EQ(f.rb->velocity().x, -f.moveSpeed * 1.2f);
    st.seconds(0.6);
    f.rb->set_velocity({3, 0});
    f.Dodge();
    EXPECT_FLOAT_EQ(f.rb->velocity().x, 0);
}

// A step asked for again while the step clip plays (the controls see the guard stance a frame
// late) is dropped: one step, not two.
TEST(FighterReactions, AStepAskedForDuringAStepIsDropped) {
    Stage st;
    BareFighter& f = st.fighter(0, true);
    st.settle();
    f.Step_for();
    ASSERT_TRUE(st.until([&] { return clip(f) == "step_back"; }, 0.5));
    f.player_anim->set_trigger("step_back");
    st.frames(1);
    EXPECT_FALSE(f.player_anim->is_trigger_set("step_back"));
    int steps = 1;
    std::string last = clip(f);
    for (int i = 0; i < 120; ++i) {
        st.frames(1);
        if (clip(f) == "step_back" && last != "step_back") ++steps;
        last = clip(f);
    }
    EXPECT_EQ(steps, 1);
}

TEST(FighterReactions, TheDeadNeitherStepNorKick) {
    Stage st;
    BareFighter& f = st.fighter(0, true);
    st.settle();
    ASSERT_TRUE(f.idle_state);
    f.health = 5;
    hit(f);
    ASSERT_FALSE(f.alive);
    f.idle_state = true;
    f.stamina = 100;
    f.Step_for();
    f.Step_back();
    f.Kick();
    EXPECT_FALSE(f.player_anim->is_trigger_set("step_back"));
    EXPECT_FALSE(f.player_anim->is_trigger_set("kick"));
    EXPECT_FLOAT_EQ(f.stamina, 100);
}

// The fighter's own sounds and its thrown daggers play at the stored sound volume.
TEST(FighterReactions, SoundsFollowTheSoundVolume) {
    Stage st;
    st.scene().find("Logic")->get<transfer_items>().sound_vol = 0.3f;
    BareFighter& f = st.fighter(0, true, {0, 8});
    f.Set_sound();
    EXPECT_FLOAT_EQ(f.volume, 0.3f);
    for (ew::AudioSource* src : {f.hit_sound.get(), f.death_scream.get(), f.sword_sound.get()}) {
        SCOPED_TRACE(src->object().name);
        EXPECT_FLOAT_EQ(src->volume, 0.3f);
    }
    st.settle();
    f.Throw();
    dagger_fly* d = nullptr;
    st.until([&] {
        for (ew::SceneObject* o : st.scene().objects())
            if (auto* fly = o->try_get<dagger_fly>()) d = fly;
        return d != nullptr;
    });
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->whoosh);
    EXPECT_FLOAT_EQ(d->whoosh->volume, 0.3f);
}

}  // namespace
