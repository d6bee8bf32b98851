// The computer fighter's decision loop on a real battle stage: ranges, moods, guards, kicks,
// retreats and throws at their boundaries, with the random source fed exact values.
#include <gtest/gtest.h>

#include "battle/Scene_manager.hpp"
#include "combat/Sword_script.hpp"
#include "control_stage.hpp"
#include "platform/core/random.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"

namespace {

// Difficulty 0 (nothing stored): kick chance 0.2, attack limit 150, dodge chances 0.25,
// approach limit 180, cowardice 0.5.
struct Mind {
    control_stage::Battle b;
    AI* ai = nullptr;
    Player_input* human = nullptr;

    Mind() {
        b.load();
        human = &b.player();
        place(*human, 0);
        // Far off, without its dagger, it does nothing while the scene gets ready.
        ai = &b.spawn_enemy(20);
        ai->dagger_available = false;
        b.seconds(AI::ready_delay + 0.1);
        Scene_manager::closest_column_x = 29;
    }
    static void place(Player_contr& f, float x) {
        f.rb->set_position({x, 0});
        f.rb->set_velocity({0, 0});
    }
    ew::Random& random() { return b.app->random(); }
    // Every pacing counter at its cap.
    void fill_counters() {
        for (int i = 0; i < 400; ++i) ai->Add_counters();
    }
    // One frame with no physics step in it, so positions, stamina and counters are as set.
    void decide() {
        b.app->time().drop_backlog();
        b.frames(1);
    }
    // The cautious mood, reached as a fight reaches it: the share falls to 0.35 while attacking.
    void make_cautious() {
        place(*ai, 20);
        ai->stamina = 35;
        random().queue(0.99f);  // the retreat attempt that comes with the change: no step
        decide();
        ASSERT_FALSE(ai->attacking_mood());
    }
    // Holds the frame until the human fighter's attack clip plays.
    void human_attacks() {
        human->Upper_attack_btn();
        for (int i = 0; i < 60 && !human->attacking; ++i) b.frames(1);
        ASSERT_TRUE(human->attacking);
    }
    bool stepped() const { return ai->rb->velocity().x != 0; }
};

TEST(AiDecisions, StrikingRangeEndsAtSevenPointOneAndBeyondItTheDaggerFlies) {
    {
        Mind m;
        m.fill_counters();
        Mind::place(*m.ai, 7.1f);
        m.ai->dagger_available = true;
        m.random().queue({0.9f, 0.5f});  // no cowardice; the high attack
        m.decide();
        EXPECT_EQ(m.random().queued(), 0u);
        EXPECT_TRUE(m.ai->sword_data->force_attack) << "a high attack";
        EXPECT_LT(m.ai->stamina, 100.0f);
        EXPECT_EQ(m.ai->attack_count(), 0);
        EXPECT_TRUE(m.ai->dagger_available);
    }
    {
        Mind m;
        m.fill_counters();
        Mind::place(*m.ai, 7.11f);
        m.ai->dagger_available = true;
        m.random().queue(0.5f);  // a throw succeeds at exactly 0.5
        m.decide();
        EXPECT_FALSE(m.ai->dagger_available);
        EXPECT_EQ(m.ai->attack_count(), 0);
    }
}

TEST(AiDecisions, AnAttackSeenAtEightPointFiveIsBlockedAndTheFarRulesStillRun) {
    Mind m;
    m.human_attacks();
    m.fill_counters();
    Mind::place(*m.ai, 8.5f);
    m.ai->dagger_available = true;
    m.random().queue({AI::dodge_chances[0], 0.5f});  // the block roll at exactly the chance; then the throw
    m.decide();
    EXPECT_TRUE(m.ai->guarding());
    EXPECT_EQ(m.ai->player_anim->get_int("anim"), 1);
    EXPECT_FALSE(m.ai->dagger_available) << "step 7 in the same frame";
    EXPECT_EQ(m.random().queued(), 0u);
}

TEST(AiDecisions, OneBlockRollPerAttack) {
    Mind m;
    m.human_attacks();
    Mind::place(*m.ai, 5);
    m.random().queue({0.9f, 0.0f});  // a failed roll; the second value must stay unused
    m.decide();
    EXPECT_TRUE(m.ai->block_rolled());
    EXPECT_FALSE(m.ai->guarding());
    m.decide();
    EXPECT_EQ(m.random().queued(), 1u) << "no second roll while the same attack plays";
}

TEST(AiDecisions, ACautiousKickAtFivePointEight) {
    struct Case {
        float chance_draw;
        bool kicks;
    };
    for (Case c : {Case{AI::kick_chances[0], true}, Case{AI::kick_chances[0] + 0.01f, false}}) {
        Mind m;
        m.make_cautious();
        m.fill_counters();
        // A retreat attempt (no step) restarts its wait; the kick's stays full.
        Mind::place(*m.ai, 5);
        m.random().queue(0.99f);
        m.decide();
        ASSERT_LT(m.ai->retreat_count(), AI::retreat_lim);
        ASSERT_GT(m.ai->kick_count(), AI::kick_lim);
        Mind::place(*m.ai, 5.8f);
        m.ai->stamina = 20;
        m.random().queue({c.chance_draw, 0.99f});  // kick chance; the retreat that follows a failed one
        m.decide();
        EXPECT_EQ(m.ai->kick_count(), 0);
        EXPECT_EQ(m.ai->stamina, c.kicks ? 0.0f : 20.0f) << "a kick costs 20";
        EXPECT_EQ(m.random().queued(), c.kicks ? 1u : 0u) << "a failed kick is followed at once by a retreat attempt";
        if (!c.kicks) {
            EXPECT_EQ(m.ai->retreat_count(), 0);
        }
    }
}

TEST(AiDecisions, TheMoodTurnsAtEightyAndThirtyFivePerCent) {
    Mind m;
    m.make_cautious();
    Mind::place(*m.ai, 20);
    m.ai->stamina = 79.9f;
    m.decide();
    EXPECT_FALSE(m.ai->attacking_mood());
    m.ai->stamina = 80;
    m.decide();
    EXPECT_TRUE(m.ai->attacking_mood());
    for (int i = 0; i < 100; ++i) m.ai->Add_counters();
    m.ai->stamina = 35.1f;
    m.decide();
    EXPECT_TRUE(m.ai->attacking_mood());
    m.ai->stamina = 35;
    m.random().queue(0.99f);
    m.decide();
    EXPECT_FALSE(m.ai->attacking_mood());
    EXPECT_EQ(m.ai->retreat_count(), 0) << "a retreat attempt in the same frame";
    EXPECT_EQ(m.random().queued(), 0u);
}

TEST(AiDecisions, ARetreatNeedsThreeUnitsToTheColumnBehind) {
    for (auto [column, steps] : {std::pair{8.0f, true}, std::pair{7.99f, false}}) {
        Mind m;
        m.make_cautious();
        m.fill_counters();
        Mind::place(*m.ai, 5);
        Scene_manager::closest_column_x = column;
        m.random().queue(0.6f);
        m.decide();
        EXPECT_EQ(m.stepped(), steps) << "column at " << column;
        if (steps) {
            EXPECT_GT(m.ai->rb->velocity().x, 0.0f) << "away from the human fighter";
        }
        EXPECT_EQ(m.ai->retreat_count(), 0);
    }
}

TEST(AiDecisions, AGuardedRivalIsApproachedInsteadOfShotAt) {
    Mind m;
    m.b.app->input().queue_key("w", true);
    for (int i = 0; i < 60 && !m.human->dodged_up; ++i) m.b.frames(1);
    ASSERT_TRUE(m.human->dodged_up);
    m.fill_counters();
    Mind::place(*m.ai, 10);
    m.ai->dagger_available = true;
    m.decide();
    EXPECT_TRUE(m.ai->dagger_available);
    EXPECT_LT(m.ai->rb->velocity().x, 0.0f) << "a step towards the human fighter";
    EXPECT_EQ(m.ai->approach_count(), 0);
}

TEST(AiDecisions, NothingIsDecidedWhilePausedOrOnceTheRivalIsDead) {
    for (bool paused : {true, false}) {
        Mind m;
        m.fill_counters();
        Mind::place(*m.ai, 5);
        if (paused)
            m.b.app->time().set_time_scale(0);
        else
            m.human->alive = false;
        m.random().queue({0.9f, 0.5f});
        for (int i = 0; i < 5; ++i) m.decide();
        EXPECT_EQ(m.random().queued(), 2u);
        EXPECT_EQ(m.ai->stamina, 100.0f);
    }
}

TEST(AiDecisions, TheDaggerWatchEndsWhenTheDaggerNeverArrives) {
    Mind m;
    m.human->object().transform.local_scale.x = -1;  // it throws away from the computer fighter
    m.random().queue(0.9f);                          // the dodge roll fails
    m.human->Throw_btn();
    for (int i = 0; i < 60 && !m.ai->dagger_rolled(); ++i) m.b.frames(1);
    ASSERT_TRUE(m.ai->dagger_rolled());
    EXPECT_TRUE(m.ai->dagger_flying);
    m.b.seconds(2.6);
    EXPECT_FALSE(m.ai->dagger_rolled());
    EXPECT_FALSE(m.ai->dagger_flying);
}

}  // namespace
