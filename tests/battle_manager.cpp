// The battle manager on a real headless stage: terrain, spawning and facing, rewards, the win,
// the survival run and its stored keys, the tutorial's hold, leaving and time.
#include <gtest/gtest.h>

#include <string>

#include "battle/Scene_manager.hpp"
#include "battle/Status_bars.hpp"
#include "battle/float_gold.hpp"
#include "combat/weapon_skins_man.hpp"
#include "control/AI.hpp"
#include "control/Player_input.hpp"
#include "persistence/Time_saver.hpp"
#include "persistence/settings_keys.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/controls.hpp"
#include "scenes/combat_effects.hpp"
#include "scenes/fighter_template.hpp"
#include "support/combat_fixture.hpp"

namespace {

namespace keys = settings_keys;

// The x positions of the two columns in each terrain. The distance from the human fighter to them
// decides on which side the enemy appears.
constexpr float kLeftColumn = -20, kRightColumn = 20;

struct Stage {
    testing_support::TestApp app;
    Scene_manager* man = nullptr;
    Status_bars* hud = nullptr;
    Player_input* human = nullptr;
    float human_x = 0;
    // human_x and terrains are read by build() during the load, so a test must change them before
    // it calls start().
    int terrains = Scene_manager::kTerrains;

    // The random values the start draws, in order (terrain for some levels, then the first enemy).
    void start(Levels level, std::initializer_list<float> draws = {}) {
        Scene_manager::levels = level;
        // Queued before the load, because the terrain and the first enemy are drawn while the
        // scene starts.
        app->random().queue(draws);
        // An empty scene at index 0, the one that To_title goes to.
        app->register_scene(0, {"start", [](ew::Scene&) {}, {}});
        app->register_scene(1, {"battle", [this](ew::Scene& s) { build(s); }, {}});
        app->load_scene_now(1);
        app.frames(1);
    }
    void build(ew::Scene& s) {
        ew::SceneObject& logic = s.create("Logic");
        auto& trans = logic.add<transfer_items>();
        man = &logic.add<Scene_manager>();
        logic.add<Time_saver>();
        scenes::add_weapon_images(s);
        scenes::add_parry_sound(s);
        scenes::add_floor(s, kLeftColumn, kRightColumn);
        man->trans_scr = &trans;
        // The three lists share one index: the columns at i belong to the terrain at i. Terrains
        // start hidden, so an active one was switched on by the manager.
        for (int i = 0; i < terrains; ++i) {
            ew::SceneObject& t = s.create("terrain" + std::to_string(i));
            t.set_active(false);
            ew::SceneObject& l = s.create("left", &t);
            l.transform.local_position = {kLeftColumn, 0};
            ew::SceneObject& r = s.create("right", &t);
            r.transform.local_position = {kRightColumn, 0};
            man->scenes.push_back(&t);
            man->left_columns.push_back(&l);
            man->right_columns.push_back(&r);
        }
        scenes::FighterSpec human_spec;
        human_spec.add_fighter = [](ew::SceneObject& root) -> Player_contr& { return root.add<Player_input>(); };
        // The fighter comes from the same template function as the enemy; the add_fighter hook
        // decides whether keys or the AI drive it.
        human = &s.instantiate(scenes::fighter_template(human_spec), {human_x, 0}).get<Player_input>();
        scenes::FighterSpec spec;
        spec.name = "enemy";
        spec.look = scenes::FighterLook::enemy;
        spec.add_fighter = [](ew::SceneObject& root) -> Player_contr& { return root.add<AI>(); };
        // The manager gets a template, not a fighter: it makes a new enemy from it for each spawn.
        man->enemy_pref = scenes::fighter_template(spec);
        man->cam1 = &s.create("cam1").add<ew::VirtualCamera>();
        man->cam2 = &s.create("cam2").add<ew::VirtualCamera>();
        man->gold_show = &s.create("gold").add<ew::Label>();
        man->win_tbl = &s.create("win_tbl");
        man->win_tbl->set_active(false);
        man->win_bonus_txt = &s.create("bonus", man->win_tbl.get()).add<ew::Label>();
        man->tutorial_tables = &s.create("tutorial");
        man->tutorial_tables->set_active(false);
        man->money_spawn_pos = &s.create("money");
        // Stands in the place of a prefab: the manager calls it when gold is paid, and the tests
        // count the Float_gold components it leaves.
        man->text_pref = [](ew::Scene& sc, ew::SceneObject* parent) -> ew::SceneObject& {
            ew::SceneObject& t = sc.create("float_gold", parent);
            t.add<ew::Label>();
            t.add<Float_gold>();
            return t;
        };
        // The HUD is created after the manager, as in the battle scene.
        ew::SceneObject& bars = s.create("HUD");
        hud = &bars.add<Status_bars>();
        hud->score_show = &s.create("score_show", &bars);
        hud->enemies_show = &s.create("enemies_show", &bars);
        hud->score_num_txt = &s.create("num", hud->score_show.get()).add<ew::Label>();
        hud->enemies_num_txt = &s.create("num", hud->enemies_show.get()).add<ew::Label>();
        hud->player = human;
        man->status_bars = hud;
    }
    // Follows the manager's current enemy without a check, so it must not be called after a win or
    // before the next spawn.
    AI& enemy() { return *man->enemy_fighter(); }
    // The enemy does not carry its roster name, so it is recognised by sword, dagger, armor and
    // reward together. The first entry that matches is returned, and an unknown mix throws.
    const roster::Enemy& drawn() {
        for (const auto& e : roster::entries())
            if (e.sword == enemy().sword_num && e.dagger == enemy().dagger_num && e.armor == enemy().armor_num &&
                man->reward == e.reward)
                return e;
        throw std::runtime_error("no roster entry matches the enemy");
    }
    // What the death sequence asks of the manager, without the waits.
    void kill_and_next(std::initializer_list<float> draws = {}) {
        // The order matters: the enemy is marked dead before its reward is claimed, and the draws
        // are queued before Choose_enemy uses them. The frame at the end removes the old body and
        // starts the new enemy.
        enemy().alive = false;
        enemy().object().destroy();
        man->Claim_reward();
        app->random().queue(draws);
        man->Choose_enemy();
        app.frames(1);
    }
    // An absent key reads as -1, a value these counters do not reach, so a test can tell "not
    // written" from 0.
    int stored(const keys::IntKey& k) { return keys::get(app->store(), k, -1); }
};

TEST(BattleSpawn, TheEnemyComesOnTheSideWithMoreRoomFacingTheHumanFighter) {
    struct Case {
        float human_x;
        bool to_right;
    };
    // At -5 there are 25 units to the right column and 15 to the left, so the enemy comes from the
    // right, at 8. At 0 the distances are equal and the left side wins.
    for (Case c : {Case{-5, true}, Case{0, false}, Case{5, false}}) {
        Stage st;
        st.human_x = c.human_x;
        st.start(Level_enum::level0, {0.7f});
        ew::SceneObject& e = st.enemy().object();
        const float expected_x = c.human_x + (c.to_right ? 13.0f : -13.0f);
        // One frame has already run since the spawn, so the position is compared with some slack.
        EXPECT_NEAR(st.man->enemy->transform.position().x, expected_x, 0.3f) << "human at " << c.human_x;
        EXPECT_EQ(Scene_manager::closest_column_x, c.to_right ? kRightColumn : kLeftColumn);
        // A scale of 1 faces right and -1 faces left; the two fighters must have opposite signs to
        // look at each other.
        EXPECT_EQ(st.human->object().transform.local_scale.x, c.to_right ? 1.0f : -1.0f);
        EXPECT_EQ(e.transform.local_scale.x, c.to_right ? -1.0f : 1.0f);
        EXPECT_EQ(st.man->cam1->enabled(), c.to_right);
        EXPECT_EQ(st.man->cam2->enabled(), !c.to_right);
        EXPECT_TRUE(st.hud->enemy_shown());
    }
}

TEST(BattleSpawn, TheEnemyStandsLiftedAboveTheHumanFightersFeetWithTheDrawnKit) {
    Stage st;
    st.human_x = -5;
    st.start(Level_enum::level0, {0.2f});
    // The human fighter stands at height 0, so this is the lift itself, with slack for the frame
    // already run.
    EXPECT_NEAR(st.man->enemy->transform.position().y, 0.2f, 0.05f);
    EXPECT_EQ(st.drawn().name, "Loh2");
    EXPECT_EQ(st.enemy().sword_num, 1);
    EXPECT_EQ(st.man->reward, 2);
}

TEST(BattleTerrain, TheLevelPicksItsArena) {
    struct Case {
        Levels level;
        float draw;
        int terrain;
    };
    // The pairs sit on both sides of a switch: in level 1 a draw of 0.5 still gives arena 2 and
    // 0.51 gives arena 1; in survival 0.94 gives 7 and 0.95 gives 8. A draw of 1.0 must stay
    // within the nine arenas.
    const Case cases[] = {
        {Level_enum::level0, 0.9f, 0}, {Level_enum::level1, 0.5f, 2}, {Level_enum::level1, 0.51f, 1},
        {Level_enum::level2, 0.5f, 4}, {Level_enum::level3, 1.0f, 5}, {Level_enum::level4, 0.0f, 7},
        {Level_enum::level5, 0.0f, 8}, {Level_enum::survival, 0.0f, 0}, {Level_enum::survival, 0.94f, 7},
        {Level_enum::survival, 0.95f, 8}, {Level_enum::survival, 1.0f, 8},
    };
    for (const Case& c : cases) {
        Stage st;
        const bool draws = c.level >= Level_enum::level1 && c.level <= Level_enum::level3;
        // Levels 1 to 3 and survival use the first value for the terrain and the second for the
        // enemy. The other levels give the first value to the enemy, so it is a plain 0.5 there.
        st.start(c.level, {draws || c.level == Level_enum::survival ? c.draw : 0.5f, 0.5f});
        EXPECT_EQ(st.man->terrain_type, c.terrain) << "level " << c.level << " draw " << c.draw;
        EXPECT_TRUE(st.man->scenes[c.terrain]->active_self());
        EXPECT_EQ(st.man->left_column, st.man->left_columns[c.terrain]);
    }
}

TEST(BattleTerrain, AMissingTerrainFallsBackToTheFirstWithALogLine) {
    Stage st;
    // Level 5 asks for terrain 8, and with three terrains the indexes end at 2.
    st.terrains = 3;
    st.start(Level_enum::level5, {0.5f});
    EXPECT_EQ(st.man->terrain_type, 0);
    EXPECT_TRUE(st.man->scenes[0]->active_self());
    EXPECT_TRUE(ew::logging::tail_contains("no terrain 8"));
    EXPECT_TRUE(st.man->enemy) << "the battle goes on";
}

TEST(BattleLevels, Level0PaysTheRewardAndTheBonusAndShowsTheWin) {
    Stage st;
    // The gold is brought in through a static, so it is set before the start. 1998 is chosen to
    // cross 2000: with the reward of 2 and the bonus of 5 it makes 2005.
    transfer_items::gold_trans = 1998;
    st.start(Level_enum::level0, {0.9f});
    EXPECT_EQ(st.man->gold_show->text, "1998") << "no separators at the start";
    EXPECT_EQ(st.hud->enemies_num_txt->text, "1");
    // Level 0 has one enemy, so the call for the next finds none left and the win follows, with
    // its bonus.
    st.kill_and_next();
    EXPECT_TRUE(st.man->win_tbl->active_self());
    EXPECT_EQ(st.man->win_bonus_txt->text, "5");
    EXPECT_EQ(st.man->gold, 1998 + 2 + 5);
    // Payments write the label with a thousands separator, unlike the first text at the start.
    EXPECT_EQ(st.man->gold_show->text, "2,005");
    EXPECT_EQ(st.stored(keys::gold), 2005);
    EXPECT_EQ(st.hud->enemies_num_txt->text, "0");
    EXPECT_EQ(st.human->player_anim->get_int("anim"), 2);
    EXPECT_FALSE(st.man->enemy) << "no enemy after the win";
    EXPECT_EQ(st.app->scene()->find_components<Float_gold>().size(), 2u) << "reward and bonus float up";
}

TEST(BattleLevels, Level4PaysItsEnemiesAndItsBonus) {
    // Five enemies and a bonus of 90: four pay 10 each, and the last pays 30 or 15 depending on
    // its draw. That is 40 + 30 + 90 = 160, or 40 + 15 + 90 = 145.
    for (auto [last_draw, total] : {std::pair{0.33f, 160}, std::pair{0.64f, 145}}) {
        Stage st;
        st.start(Level_enum::level4, {0.5f});
        for (int i = 0; i < 3; ++i) {
            // The distance from the start of the roster is the entry's index; this tier's fighters
            // stand at index 8 or later.
            EXPECT_EQ(roster::find(st.drawn().name) - roster::entries().data() >= 8, true);
            EXPECT_EQ(st.man->reward, 10) << "tier Level3";
            st.kill_and_next({0.5f});
        }
        st.kill_and_next({last_draw});
        EXPECT_EQ(st.man->reward, last_draw < 0.5f ? 30 : 15);
        st.kill_and_next();
        EXPECT_EQ(st.man->gold, total);
        EXPECT_TRUE(st.man->level_won());
    }
}

TEST(BattleLevels, Level5CountsItsFiveEnemiesDown) {
    Stage st;
    st.start(Level_enum::level5, {0.0f});
    std::string shown = st.hud->enemies_num_txt->text;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(st.man->reward, 15);
        // The draws go up in quarters, so the enemies are taken from different parts of the range
        // and must still pay 15 each.
        st.kill_and_next({static_cast<float>(i) / 4});
        shown += st.hud->enemies_num_txt->text;
    }
    // One digit from the start and one after each kill, joined together, so a skipped or repeated
    // count would show.
    EXPECT_EQ(shown, "543210");
    EXPECT_EQ(st.man->gold, 5 * 15 + 150);
    EXPECT_FALSE(st.hud->score_show->active_self());
}

TEST(BattleSurvival, TheTierFollowsTheStoredKillCount) {
    struct Case {
        int body_cnt;  // -1: absent
        int reward;
    };
    // The stored count is the number already beaten, so 8 means that the ninth enemy comes next
    // and pays 2, while 9 brings the tenth, who pays 5. At 48 the next one pays 30, and at 49 it
    // is 15.
    for (Case c : {Case{-1, 2}, Case{8, 2}, Case{9, 5}, Case{22, 7}, Case{28, 7}, Case{29, 10}, Case{48, 30}, Case{49, 15}}) {
        Stage st;
        if (c.body_cnt >= 0) keys::set(st.app->store(), keys::body_cnt, c.body_cnt);
        st.start(Level_enum::survival, {0.0f, 0.0f});
        EXPECT_EQ(st.man->reward, c.reward) << "body_cnt " << c.body_cnt;
        EXPECT_EQ(st.man->enemy_count, std::max(c.body_cnt, 0));
    }
}

TEST(BattleSurvival, EveryKillStoresTheRunAndRaisesTheHighScoreOnlyAboveIt) {
    Stage st;
    keys::set(st.app->store(), keys::cur_score, 40);
    keys::set(st.app->store(), keys::high_score, 42);
    keys::set(st.app->store(), keys::body_cnt, 3);
    st.start(Level_enum::survival, {0.0f, 0.0f});
    EXPECT_EQ(st.hud->score_num_txt->text, "40") << "the score panel, written at the start";
    EXPECT_TRUE(st.hud->score_show->active_self());
    EXPECT_FALSE(st.hud->enemies_show->active_self());
    st.human->health = 61.5f;
    // The manager already holds 42 as its best score. Removing the key makes a write visible: the
    // first kill gives 40 + 2 = 42, equal to the best, so the key must stay absent; the second
    // gives 44 and writes it.
    keys::remove(st.app->store(), keys::high_score);
    st.kill_and_next({0.0f});
    EXPECT_EQ(st.stored(keys::cur_score), 42);
    EXPECT_EQ(st.stored(keys::body_cnt), 4);
    EXPECT_EQ(st.stored(keys::high_score), -1) << "equal to the best: not written";
    EXPECT_FLOAT_EQ(keys::get(st.app->store(), keys::cur_health), 61.5f) << "the run resumes as it stood";
    EXPECT_EQ(st.hud->score_num_txt->text, "42");
    st.kill_and_next({0.0f});
    EXPECT_EQ(st.stored(keys::high_score), 44);
    EXPECT_EQ(st.man->high_score, 44);
}

TEST(BattleSurvival, ARunLostInTheSameStepWritesNothingBackAndFetchesNoOne) {
    Stage st;
    st.start(Level_enum::survival, {0.0f, 0.0f});
    // The human fighter falls before the kill is processed, so the reward step must see a lost
    // run: score and kill count stay out of the store.
    st.human->alive = false;
    st.kill_and_next({0.0f});
    EXPECT_EQ(st.stored(keys::cur_score), -1);
    EXPECT_EQ(st.stored(keys::body_cnt), -1);
    EXPECT_FALSE(st.man->enemy) << "no next enemy after the human fighter's death";
}

TEST(BattleLevels, ALostLevelPaysNoBonus) {
    Stage st;
    st.start(Level_enum::level0, {0.0f});
    st.human->alive = false;
    st.kill_and_next();
    EXPECT_FALSE(st.man->level_won());
    EXPECT_FALSE(st.man->win_tbl->active_self());
    // The enemy's own reward of 2 is still paid; the 5 for the level is not.
    EXPECT_EQ(st.man->gold, 2);
}

TEST(BattleFlow, TheNextEnemyComesOneSecondAfterTheSpawnSequenceStartsWhilePaused) {
    Stage st;
    st.start(Level_enum::level3, {0.0f, 0.0f});
    // The old enemy is not destroyed in this test, so its address cannot be reused and a different
    // pointer means a new enemy.
    ew::SceneObject* first = st.man->enemy.get();
    st.enemy().alive = false;
    st.man->Claim_reward();
    st.man->Set_time(0);
    st.app->random().queue(0.0f);
    st.man->Start_spawn_enemy();
    // Real time is checked on both sides of the limit: 0.95 s is too early and 1.05 s is enough,
    // although the game's time is at 0.
    st.app.seconds(0.95);
    EXPECT_EQ(st.man->enemy.get(), first);
    st.app.seconds(0.1);
    EXPECT_NE(st.man->enemy.get(), first);
}

TEST(BattleFlow, ADeathPaysHealsAndBringsTheNextEnemyThreeSecondsLaterWhilePaused) {
    for (Levels level : {Level_enum::level1, Level_enum::survival}) {
        Stage st;
        st.start(level, {0.0f, 0.0f});
        // A Ref turns empty once its object is destroyed, so it can be asked later whether the
        // body is still there.
        ew::Ref<ew::SceneObject> dead = st.man->enemy;
        const int reward = st.man->reward;
        st.man->Set_time(0);
        st.enemy().health = 0;
        // Runs the whole death sequence, where other tests use kill_and_next to do without its
        // waits.
        st.enemy().Die();
        EXPECT_EQ(st.man->gold, reward) << "paid at once";
        EXPECT_EQ(Time_saver::Get_r_t(), 1);
        // A numbered level promises 30 health after a kill, and survival gives nothing.
        EXPECT_EQ(st.human->pending_heal(), level == Level_enum::survival ? 0.0f : 30.0f);
        // The checks fall at 1.95, 2.05, 2.95 and 3.05 s after the death: body there, body gone,
        // still nobody, next enemy.
        st.app.seconds(1.95);
        EXPECT_TRUE(dead) << "the body stays 2 s";
        st.app.seconds(0.1);
        EXPECT_FALSE(dead);
        EXPECT_FALSE(st.man->enemy);
        st.app.seconds(0.9);
        EXPECT_FALSE(st.man->enemy);
        st.app.seconds(0.1);
        ASSERT_TRUE(st.man->enemy) << "the next enemy 3 s of real time after the death";
        EXPECT_TRUE(st.enemy().alive);
    }
}

TEST(BattleTutorial, TheHoldKeepsEveryEnemyStillAndReleasesOnlyALivingOne) {
    Stage st;
    // Static, and read as the battle starts, so it is set before start().
    transfer_items::tutorial = true;
    st.start(Level_enum::level0, {0.0f});
    EXPECT_TRUE(st.man->tutorial_tables->active_self());
    EXPECT_FALSE(st.enemy().enabled());
    st.enemy().health = 70;
    // Holding keeps the health in enemy_h_trans. Enable_enemy gives it back and sets that field to
    // 0, so the 70 has to survive the 500 damage in between.
    st.man->Disable_enemy();
    EXPECT_EQ(st.man->enemy_h_trans, 70);
    st.enemy().Receive_damage(500, st.enemy().object().transform, nullptr, 0, true);
    EXPECT_EQ(st.enemy().health, 70) << "a held enemy takes no damage";
    EXPECT_TRUE(st.enemy().alive);
    st.man->Enable_enemy();
    EXPECT_TRUE(st.enemy().enabled());
    EXPECT_EQ(st.enemy().health, 70) << "keeps the health it had when held";
    EXPECT_EQ(st.man->enemy_h_trans, 0);
    // Spawned while the tutorial holds: held too.
    st.man->Disable_enemy();
    // Replaces the current enemy during the hold, so the check below looks at the newcomer and not
    // at the one held before.
    st.man->Choose_enemy();
    EXPECT_FALSE(st.enemy().enabled());
}

TEST(BattleTutorial, ReleasingNoEnemyOrADyingOneDoesNothing) {
    Stage st;
    transfer_items::tutorial = true;
    st.start(Level_enum::level0, {0.0f});
    st.enemy().alive = false;
    st.enemy().health = 0;
    st.man->Enable_enemy();
    // Being held and being dead meet here: release must check that the enemy is alive, or it would
    // bring a dying one back into the fight.
    EXPECT_FALSE(st.enemy().enabled());
    EXPECT_FALSE(st.enemy().alive) << "not revived";
    st.enemy().object().destroy();
    // The frame completes the removal, so the manager's handle is empty for the two calls that
    // follow. Returning from them is all this part asks.
    st.app.frames(1);
    st.man->Enable_enemy();  // an empty handle
    st.man->Disable_enemy();
    SUCCEED();
}

TEST(BattleLeaving, OnlyALivingHumanFighterInSurvivalCarriesItsHealthToTheMenu) {
    struct Case {
        Levels level;
        bool alive;
        bool stored;
    };
    // One case that stores the health and one for each reason not to: a dead fighter, and a level
    // that is no survival run.
    for (Case c : {Case{Level_enum::survival, true, true}, Case{Level_enum::survival, false, false},
                   Case{Level_enum::level2, true, false}}) {
        Stage st;
        st.start(c.level, {0.0f, 0.0f});
        st.human->health = c.alive ? 55 : 0;
        st.human->alive = c.alive;
        st.man->To_title();
        // The key is checked before the next frame, because leaving must store the health while
        // the fighter still exists.
        EXPECT_EQ(keys::has(st.app->store(), keys::cur_health), c.stored) << "level " << c.level;
        st.app.frames(1);
        EXPECT_EQ(st.app->active_scene_index(), 0);
    }
}

TEST(BattleLeaving, ReplayAndEveryStartRunAtFullSpeedInTheSameLevel) {
    Stage st;
    st.start(Level_enum::level2, {0.0f, 0.0f});
    // Leaves the game stopped, so a replay that kept the old time scale would start frozen.
    st.man->Set_time(0);
    st.man->Reload_scene();
    // The reload takes effect within this frame, so the scene and the time scale are read after
    // it.
    st.app.frames(1);
    EXPECT_EQ(st.app->time().time_scale(), 1.0f);
    EXPECT_EQ(Scene_manager::levels, Level_enum::level2);
    EXPECT_EQ(st.app->active_scene_index(), 1);
}

TEST(BattleLevels, TheBonusTable) {
    const int expected[] = {5, 20, 35, 50, 90, 150};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Scene_manager::Get_level_reward(i), expected[i]);
    // An index outside the six levels pays nothing instead of reading past the table, also right
    // at its edges, -1 and 6.
    for (int i : {-1, 6, 7, 1000}) EXPECT_EQ(Scene_manager::Get_level_reward(i), 0);
    Scene_manager::Set_level_type(Level_enum::level3);
    EXPECT_EQ(Scene_manager::levels, Level_enum::level3);
}

}  // namespace
