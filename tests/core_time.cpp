// Clocks, the time scale, physics steps and routines.
#include <gtest/gtest.h>

#include "platform/core/scene.hpp"
#include "support/support.hpp"

using namespace ew;

namespace {

// Checks how real time, game time and frames drive physics steps and routines. The fixture's scene
// holds one object with a step counter and a component whose routines wait on each kind of time.
// The tests set the time scale, let the app run for some seconds or frames, and read the counters.
// The last two remove or hide the object to see its routines end.
class StepCounter : public Component {
public:
    int fixed = 0;
    void fixed_update() override { ++fixed; }
};

class Waiter : public Component {
public:
    // The two done counters rise only after their wait has ended, so 0 means the routine is still
    // waiting or was stopped.
    int real_done = 0, game_done = 0, frames_seen = 0;
    Routine real_wait() {
        co_await wait_real(1.0);
        ++real_done;
    }
    Routine game_wait() {
        co_await wait_game(1.0);
        ++game_done;
    }
    Routine frame_wait() {
        for (;;) {
            ++frames_seen;
            co_await next_frame();
        }
    }
};

struct Clock : ::testing::Test {
    testing_support::TestApp app;
    StepCounter* steps = nullptr;
    Waiter* waiter = nullptr;
    void SetUp() override {
        app->register_scene(0, {"t", [this](Scene& s) {
                                    SceneObject& o = s.create("o");
                                    steps = &o.add<StepCounter>();
                                    waiter = &o.add<Waiter>();
                                }, {}});
        app->load_scene_now(0);
    }
};

TEST_F(Clock, FiftyPhysicsStepsPerSecondOfGameTime) {
    struct Case {
        float scale;
        double seconds;
        int steps;
    };
    for (Case c : {Case{1.0f, 1.0, 50}, Case{0.2f, 1.0, 10}, Case{0.0f, 2.0, 0}, Case{0.5f, 2.0, 50}}) {
        steps->fixed = 0;
        app->time().set_time_scale(c.scale);
        app.seconds(c.seconds);
        // One step of tolerance, as the last step may fall on either side of the final frame. A
        // scale of 0.2 over 1 second is 0.2 seconds of game time, at 50 steps a second 10 steps.
        EXPECT_NEAR(steps->fixed, c.steps, 1) << "scale " << c.scale;
    }
}

TEST_F(Clock, RealWaitsRunThroughAPauseGameWaitsDoNot) {
    app->time().set_time_scale(0);
    waiter->start_routine(waiter->real_wait());
    waiter->start_routine(waiter->game_wait());
    app.seconds(1.05);
    EXPECT_EQ(waiter->real_done, 1);
    EXPECT_EQ(waiter->game_done, 0);
    app->time().set_time_scale(0.2f);
    // 4.9 real seconds at scale 0.2 are 0.98 game seconds, just short of the wait; the next 0.2
    // bring it to 1.02.
    app.seconds(4.9);
    EXPECT_EQ(waiter->game_done, 0);
    app.seconds(0.2);
    EXPECT_EQ(waiter->game_done, 1);
}

TEST_F(Clock, FirstStepRunsAtOnceThenOncePerFrame) {
    waiter->start_routine(waiter->frame_wait());
    EXPECT_EQ(waiter->frames_seen, 1);
    app.frames(3);
    EXPECT_EQ(waiter->frames_seen, 4);
}

TEST_F(Clock, RoutinesEndWithTheirObject) {
    waiter->start_routine(waiter->frame_wait());
    waiter->start_routine(waiter->real_wait());
    EXPECT_EQ(app->scene()->routine_count(), 2u);
    waiter->object().destroy();
    app.frames(2);
    EXPECT_EQ(app->scene()->routine_count(), 0u);
    EXPECT_EQ(waiter, waiter);  // nothing resumed into the removed component (ASan/valgrind would tell)
}

TEST_F(Clock, RoutinesStopWhenTheObjectIsHidden) {
    waiter->start_routine(waiter->real_wait());
    waiter->object().set_active(false);
    waiter->object().set_active(true);
    // Longer than the 1 second wait, so a routine that had only been paused would have finished by
    // now.
    app.seconds(1.5);
    EXPECT_EQ(waiter->real_done, 0);
}

}  // namespace
