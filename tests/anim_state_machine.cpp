// The animator's state machine on a real scene loop: triggers, clip names read back, exit-time
// returns, playback speed, any-state transitions, the enabled flag and the dump.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/animator.hpp"
#include "platform/core/scene.hpp"
#include "support/support.hpp"

using namespace ew;

namespace {

// Length in seconds of one step of app.frames; the expected times below are counts of this step,
// so 30 frames make 0.5 s.
constexpr float kFrame = 1.0f / 60.0f;

// The source is built from c->name, not from the parameter, because name has already been moved
// from by then.
std::shared_ptr<Clip> make_clip(std::string name, float length, bool loop) {
    auto c = std::make_shared<Clip>();
    c->name = std::move(name);
    c->source = c->name + ".xml";
    c->length = length;
    c->loop = loop;
    return c;
}

// rig/body/arm and rig/blade (switched on by the swing at 0.5 s), with an animator on rig.
struct StateMachine : ::testing::Test {
    testing_support::TestApp app;
    // These three pointers are filled by the scene builder in SetUp and point at objects the scene
    // holds, so they are usable only after load_scene_now and while that scene lives.
    Animator* anim = nullptr;
    SceneObject* arm = nullptr;
    SceneObject* blade = nullptr;

    void SetUp() override {
        app->register_scene(0, {"t",
                                [this](Scene& s) {
                                    SceneObject& rig = s.create("rig");
                                    SceneObject& body = s.create("body", &rig);
                                    arm = &s.create("arm", &body);
                                    blade = &s.create("blade", &rig);
                                    // Starts switched off so that finding it active later proves
                                    // the swing's event fired.
                                    blade->set_active(false);
                                    anim = &rig.add<Animator>();
                                },
                                {}});
        app->load_scene_now(0);
    }

    // The shape of a fighter's controller: an idle loop, a 1 s swing on a trigger that returns to
    // idle at its end, and a block held while "anim" is 1.
    std::shared_ptr<Controller> fighter_like(bool block_restarts = false) {
        auto swing = make_clip("Heavy_swing", 1.0f, false);
        Track t;
        // Paths are relative to the object carrying the animator, so rig itself is not named.
        t.path = "body/arm";
        // Keys are time and value: the arm turns from 0 to -100 over the clip's one second.
        t.channels[static_cast<int>(Channel::rotation)] = {{0, 0}, {1, -100}};
        swing->tracks.push_back(t);
        swing->events.push_back({0.5f, "blade", "", true});
        auto c = std::make_shared<Controller>();
        c->add_int("anim").add_trigger("up_attack_h");
        c->add_state("idle", make_clip("idle_player", 1.0f, true));
        c->add_state("swing", swing);
        c->add_state("block", make_clip("Upper_block", 0.5f, true));
        c->add_transition("idle", "swing").if_trigger("up_attack_h");
        c->add_transition("swing", "idle").at_end();
        // Reachable from swing as well as idle. The condition stays true for as long as anim is 1,
        // so allow_self decides whether block is entered once or again on every frame.
        c->add_transition(Controller::kAnyState, "block").if_int("anim", Compare::equal, 1).allow_self(block_restarts);
        c->add_transition("block", "idle").if_int("anim", Compare::not_equal, 1);
        return c;
    }

    // An empty string from set_controller means the controller was accepted. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void use(std::shared_ptr<Controller> c) { ASSERT_EQ(anim->set_controller(std::move(c)), ""); }
};

TEST_F(StateMachine, TriggerStaysQueuedUntilATransitionConsumesIt) {
    use(fighter_like());
    anim->set_int("anim", 1);
    app.frames(1);
    ASSERT_EQ(anim->current_clip_name(), "Upper_block");

    // No transition out of the block tests the trigger: it waits.
    anim->set_trigger("up_attack_h");
    // Thirty frames cover the block clip's whole 0.5 s, so reaching its end does not use up the
    // trigger either.
    app.frames(30);
    EXPECT_EQ(anim->current_clip_name(), "Upper_block");
    EXPECT_TRUE(anim->is_trigger_set("up_attack_h"));

    anim->set_int("anim", 0);
    // One frame takes one transition here: block to idle now, then idle to swing on the next
    // frame, which is when the trigger is consumed.
    app.frames(1);
    EXPECT_EQ(anim->current_clip_name(), "idle_player");
    EXPECT_TRUE(anim->is_trigger_set("up_attack_h"));
    app.frames(1);
    EXPECT_EQ(anim->current_clip_name(), "Heavy_swing");
    EXPECT_FALSE(anim->is_trigger_set("up_attack_h"));
}

TEST_F(StateMachine, ResetTriggerDropsAQueuedMove) {
    use(fighter_like());
    anim->set_int("anim", 1);
    app.frames(1);
    anim->set_trigger("up_attack_h");
    anim->reset_trigger("up_attack_h");
    EXPECT_FALSE(anim->is_trigger_set("up_attack_h"));
    anim->set_int("anim", 0);
    // A trigger still queued would start the swing on the second of these frames, and ten are too
    // few for it to finish and hide that.
    app.frames(10);
    EXPECT_EQ(anim->current_clip_name(), "idle_player");
}

TEST_F(StateMachine, ClipNameFollowsTheTriggerAndReturnsToIdleAtTheClipsEnd) {
    use(fighter_like());
    app.frames(1);
    EXPECT_EQ(anim->current_clip_name(), "idle_player");

    anim->set_trigger("up_attack_h");
    app.frames(1);
    const auto clips = anim->current_clips();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].name, "Heavy_swing");
    EXPECT_FLOAT_EQ(clips[0].length, 1.0f);
    // The frame that takes the transition also advances the new state, so the swing is already one
    // frame in.
    EXPECT_NEAR(clips[0].normalized_time, kFrame, 1e-4);

    // 55 frames of swing so far, about 0.917 s, just short of the end; the next 12 make 67, about
    // 1.117 s, leaving roughly 0.117 s in idle.
    app.frames(54);
    EXPECT_EQ(anim->current_clip_name(), "Heavy_swing");
    app.frames(12);
    EXPECT_EQ(anim->current_clip_name(), "idle_player");
    EXPECT_EQ(anim->current_state_name(), "idle");
    // The part of the frame past the swing's end already counts in idle.
    EXPECT_NEAR(anim->state_time(), 67 * kFrame - 1.0, 1e-4);
}

TEST_F(StateMachine, SpeedScalesHowLongAClipPlays) {
    for (float speed : {1.0f, 0.85f, 1.1f}) {
        SCOPED_TRACE(speed);
        use(fighter_like());
        anim->speed = speed;
        anim->set_trigger("up_attack_h");
        app.frames(1);
        ASSERT_EQ(anim->current_clip_name(), "Heavy_swing");
        // Starts at one because the frame that took the trigger already played part of the swing.
        // At speed 0.85 the clip lasts about 1.176 s, so it ends on frame 71.
        int frames = 1;
        // The cap of 600 frames keeps a swing that never ends from hanging the test.
        while (anim->current_clip_name() == "Heavy_swing" && frames < 600) {
            app.frames(1);
            ++frames;
        }
        // Back in idle within the frame that crossed 1 / speed seconds.
        EXPECT_NEAR(frames * kFrame, 1.0f / speed, kFrame + 1e-4);
    }
}

TEST_F(StateMachine, AnyStateTransitionRestartsItsTargetOnlyWhenAllowed) {
    struct Case {
        bool restarts;
        double expected_time;
    };
    // Without restarts the state is entered once and gathers all 30 frames, 0.5 s. With them it is
    // re-entered on each frame, so only the last frame's time remains.
    for (const Case& c : {Case{false, 30 * kFrame}, Case{true, kFrame}}) {
        SCOPED_TRACE(c.restarts);
        use(fighter_like(c.restarts));
        anim->set_int("anim", 1);
        app.frames(30);
        EXPECT_EQ(anim->current_clip_name(), "Upper_block");
        EXPECT_NEAR(anim->state_time(), c.expected_time, 1e-4);
    }
}

TEST_F(StateMachine, ADisabledAnimatorFreezesItsPoseTimeAndEvents) {
    use(fighter_like());
    anim->set_trigger("up_attack_h");
    app.seconds(0.25);
    const float rotation = arm->transform.local_rotation;
    const double time = anim->state_time();
    // A quarter of the way through the swing the arm is well past -10, so the frozen pose differs
    // from the rest pose.
    ASSERT_LT(rotation, -10.0f);

    anim->set_enabled(false);
    // Would switch to block at once if transitions were still evaluated; the two seconds also pass
    // both the event and the swing's end.
    anim->set_int("anim", 1);
    app.seconds(2);
    EXPECT_EQ(anim->current_clip_name(), "Heavy_swing");
    EXPECT_EQ(arm->transform.local_rotation, rotation);
    EXPECT_EQ(anim->state_time(), time);
    EXPECT_FALSE(blade->active_self()) << "the event at 0.5 s fired while disabled";

    // Cleared before enabling, otherwise the any-state transition would cut the swing off before
    // its event.
    anim->set_int("anim", 0);
    anim->set_enabled(true);
    // Resumes from 0.25 s, so this reaches about 0.75 s, past the event at 0.5 s; the further 0.3
    // s passes the end at 1 s.
    app.seconds(0.5);
    EXPECT_TRUE(blade->active_self());
    app.seconds(0.3);
    EXPECT_EQ(anim->current_clip_name(), "idle_player");
}

TEST_F(StateMachine, DumpShowsTheClipAndTheParameters) {
    use(fighter_like());
    anim->set_int("anim", 1);
    app.frames(1);
    const std::string dump = app->dump_json();
    // Matches exact text, so the key order and spacing of the dump matter here.
    EXPECT_NE(dump.find("\"Animator\": {\"enabled\": true, \"clip\": \"Upper_block\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"anim\": 1"), std::string::npos) << dump;
}

}  // namespace
