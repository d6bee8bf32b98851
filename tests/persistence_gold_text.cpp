// Floating gold texts: the signed amount, where they start, how they rise, and their lifetime
// in real time also while the game is paused.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/float_gold.hpp"
#include "battle/gold_spawner.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/controls.hpp"
#include "support/support.hpp"

using namespace ew;

namespace {

// Each test spawns texts through Gold_spawner under a fixed spot, advances frames or seconds, and
// reads the result from the scene. The spawner calls the template with the spot as parent, and
// Float_gold then moves the text and ends its life. The cached pointers belong to the scene loaded
// in SetUp, so they hold only as long as a test loads no other.
struct GoldText : ::testing::Test {
    testing_support::TestApp app;
    Gold_spawner* spawner = nullptr;
    SceneObject* spot = nullptr;

    void SetUp() override {
        app->register_scene(0, {"start",
                                [](Scene& s) {
                                    SceneObject& spot = s.create("gold spot");
                                    // A start away from the origin makes a text that ignores its
                                    // parent's position stand out.
                                    spot.transform.local_position = {100, 50};
                                    auto& sp = s.create("Logic").add<Gold_spawner>();
                                    sp.money_spawn_pos = spot;
                                    sp.text_pref = [](Scene& sc, SceneObject* parent) -> SceneObject& {
                                        SceneObject& root = sc.create("gold text", parent);
                                        // The tests read the shown amount from this Label, so the
                                        // template has to supply it.
                                        root.add<Label>();
                                        root.add<Float_gold>();
                                        return root;
                                    };
                                },
                                {}});
        app->load_scene_now(0);
        spawner = &app->scene()->find("Logic")->get<Gold_spawner>();
        spot = app->scene()->find("gold spot");
    }
    SceneObject* text() { return app->scene()->find("gold text"); }
};

TEST_F(GoldText, ShowsTheAmountWithItsSign) {
    struct Case {
        int amount;
        const char* text;
    };
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int. It
    // also has no positive counterpart, so its text cannot come from negating it.
    const Case cases[] = {{0, "+0"}, {20, "+20"}, {-150, "-150"}, {1250, "+1250"}, {-2147483647 - 1, "-2147483648"}};
    for (const auto& c : cases) {
        spawner->Spawn_txt(c.amount);
        // No frame passes between cases, so earlier texts are still present and the newest is
        // taken from the back.
        auto texts = app->scene()->find_components<Float_gold>();
        EXPECT_EQ(texts.back()->object().get<Label>().text, c.text);
    }
}

TEST_F(GoldText, StartsAtTheSpotAndRisesAFixedStepPerFrame) {
    spawner->Spawn_txt(5);
    ASSERT_TRUE(text());
    EXPECT_EQ(text()->parent(), spot);
    EXPECT_EQ(text()->transform.position(), (Vec2{100, 50}));
    // Ten frames at 0.7 each make the 7 expected below.
    app.frames(10);
    EXPECT_NEAR(text()->transform.position().x, 100.0f, 1e-4);
    EXPECT_NEAR(text()->transform.position().y, 50.0f + 7.0f, 1e-3);
}

TEST_F(GoldText, RisesAlongItsOwnUpAxis) {
    // A quarter turn takes up from (0, 1) to (-1, 0), so ten frames move x from 100 to 93. If the
    // scale of 3 counted, the text would move 21 instead.
    spot->transform.local_rotation = 90.0f;  // its up now points to -x
    spot->transform.local_scale = {3, 3};    // scale does not lengthen the step
    spawner->Spawn_txt(5);
    app.frames(10);
    EXPECT_NEAR(text()->transform.position().x, 100.0f - 7.0f, 1e-3);
    EXPECT_NEAR(text()->transform.position().y, 50.0f, 1e-3);
}

TEST_F(GoldText, RisesAndVanishesAfterTwoRealSecondsWhilePaused) {
    app->time().set_time_scale(0.0f);
    spawner->Spawn_txt(-40);
    app.seconds(1.9);
    ASSERT_TRUE(text());
    // More than 100 steps of 0.7 must have been made although the time scale is 0.
    EXPECT_GT(text()->transform.position().y, 50.0f + 0.7f * 100);
    app.seconds(0.2);
    EXPECT_EQ(text(), nullptr);
    EXPECT_EQ(app->scene()->find_any("gold text"), nullptr);
}

TEST_F(GoldText, EachTextKeepsItsOwnLifetime) {
    spawner->Spawn_txt(1);
    app.seconds(1.0);
    spawner->Spawn_txt(2);
    // The first text is now 2.05 seconds old and gone, the second only 1.05. One more second takes
    // the second past its two as well.
    app.seconds(1.05);
    auto texts = app->scene()->find_components<Float_gold>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->object().get<Label>().text, "+2");
    app.seconds(1.0);
    EXPECT_TRUE(app->scene()->find_components<Float_gold>().empty());
}

TEST_F(GoldText, NoTemplateShowsNothingAndDoesNotCrash) {
    spawner->text_pref = nullptr;
    spawner->Spawn_txt(5);
    EXPECT_EQ(text(), nullptr);
}

}  // namespace
