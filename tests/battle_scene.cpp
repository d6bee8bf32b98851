// The battle scene as the game builds it: a whole duel between the computer fighter and a
// scripted human fighter, the tutorial from first panel to hand-over, the pause and the win
// tables, the counters' panels, and the direct start from the command line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/Battle_panels.hpp"
#include "battle/Fade_arrow.hpp"
#include "battle/Scene_manager.hpp"
#include "battle/Status_bars.hpp"
#include "control/AI.hpp"
#include "control/Difficulty.hpp"
#include "control/Player_input.hpp"
#include "persistence/settings_keys.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/store/settings_store.hpp"
#include "scenes/scenes.hpp"
#include "support/support.hpp"

namespace {

namespace keys = settings_keys;

// Starts the app and wraps the lookups and input that the tests share. Call load before any
// accessor, since the accessors search the scene that is active at that moment.
struct Battle {
    testing_support::TestApp app;
    Battle() = default;
    explicit Battle(ew::AppOptions options) : app(std::move(options)) {}

    void load(Levels level) {
        // The level is a static member, so it outlives a scene and carries over between tests. It
        // is set before the load so that the scene is built for the wanted level.
        Scene_manager::levels = level;
        // Scene 0 holds just an empty Logic object. It gives the battle somewhere to go when it
        // leaves for the menu, which tests detect by the active scene index.
        app->register_scene(0, {"start", [](ew::Scene& s) { s.create("Logic"); }, {}});
        app->register_scene(1, {"battle", scenes::build_battle_scene, {}});
        app->load_scene_now(1);
        app.frames(1);
    }
    ew::Scene& scene() { return *app->scene(); }
    // Looked up on each call rather than kept, because a reload replaces the scene and its
    // components. A reference taken before a scene change must not be used after it.
    Scene_manager& man() { return scene().find("Logic")->get<Scene_manager>(); }
    Battle_panels& panels() { return scene().find("Logic")->get<Battle_panels>(); }
    Status_bars& hud() { return scene().find("Logic")->get<Status_bars>(); }
    Player_input& player() { return scene().find("bone_player")->get<Player_input>(); }
    ew::SceneObject& ui(const std::string& path) {
        // The search has to reach inactive objects too, as tests ask for hidden panels such as
        // HUD/enemies_show. A wrong path throws with its name instead of giving a null reference.
        ew::SceneObject* o = scene().find_any("Canvas/" + path);
        if (!o) throw std::runtime_error("no Canvas/" + path);
        return *o;
    }
    // Press and release carry the same pointer number and fall in separate frames. The last frame
    // lets the click take effect before the caller checks anything.
    void tap(ew::SceneObject& o) {
        auto& b = o.get<ew::Button>();
        b.pointer_down(7);
        app.frames(1);
        b.pointer_up(7, true);
        app.frames(1);
    }
    // The release gets a frame of its own, so that a second call with the same key counts as a new
    // press; the pause test sends escape twice this way.
    void key(const char* k) {
        app->input().queue_key(k, true);
        app.frames(1);
        app->input().queue_key(k, false);
        app.frames(1);
    }
};

TEST(BattleFight, TheComputerFighterAtNormalAndAScriptedHumanFighterFightUntilOneFalls) {
    Battle b;
    // Must come before the load: the fighter gets its attack limit from the difficulty in force,
    // and the check below expects entry 2.
    Difficulty::Use_for_run(2);
    b.load(Level_enum::level0);
    Player_input& human = b.player();
    AI& enemy = *b.man().enemy_fighter();
    EXPECT_EQ(enemy.attack_lim_value(), AI::attack_limits[2]);
    // Walk in, then strike high and low in turn whenever there is stamina, guarding while the
    // computer fighter swings.
    int frame = 0;
    bool high = true;
    // 60 x 120 = 7200 frames, two minutes at 60 frames a second, bounds the duel so that a
    // stalemate ends in a failure and not an endless loop.
    while (frame < 60 * 120 && human.alive && enemy.alive) {
        const float gap = std::abs(enemy.object().transform.position().x - human.object().transform.position().x);
        human.Set_walk_right(gap > 6.0f);
        // The guard drops on every third frame even during a swing, so the scripted fighter is not
        // covered the whole time.
        human.blocking = enemy.attacking && frame % 3 != 0;
        // The striking limit of 6.5 is a little wider than the walking limit of 6.0, so a fighter
        // who has stopped walking is still in range after a small shift. With frame % 20, a strike
        // is tried at most three times a second.
        if (gap <= 6.5f && human.stamina >= 40 && frame % 20 == 0) {
            high ? human.Upper_attack_btn() : human.Lower_attack_btn();
            high = !high;
        }
        b.app.frames(1);
        ++frame;
    }
    ASSERT_TRUE(!human.alive || !enemy.alive) << "nobody fell in two minutes";
    EXPECT_LT(human.health + enemy.health, 200.0f) << "both fought";
    human.Set_walk_right(false);
    // Either fighter may win, so each outcome has its own checks. The 3.1 seconds give the delayed
    // follow-up to a fall time to run.
    if (!enemy.alive) {
        b.app.seconds(3.1);
        EXPECT_TRUE(b.man().level_won());
        EXPECT_STREQ(b.panels().open_panel(), "win");
        EXPECT_EQ(b.man().gold, 2 + 5);
    } else {
        b.app.seconds(3.1);
        // After a loss the battle scene is gone, so this branch asks the app alone and leaves the
        // fighter references untouched.
        EXPECT_EQ(b.app->active_scene_index(), 0) << "a lost battle returns to the menu";
    }
}

TEST(BattleFight, TheSurvivalScoreLandsInTheShownPanelAtTheStart) {
    Battle b;
    // The score is stored before the load because the panel takes its number as the battle starts.
    keys::set(b.app->store(), keys::cur_score, 40);
    b.load(Level_enum::survival);
    EXPECT_TRUE(b.ui("HUD/score_show").active_self());
    EXPECT_FALSE(b.ui("HUD/enemies_show").active_self());
    EXPECT_EQ(b.ui("HUD/score_show/number").get<ew::Label>().text, "40");
}

TEST(BattleFight, TheTutorialIsTheFirstLevelAndHandsOverAfterItsLastPanel) {
    Battle b;
    transfer_items::tutorial = true;
    keys::set(b.app->store(), keys::body_cnt, 30);
    // Survival is asked for on purpose: the tutorial flag, set before the load, has to override it
    // with level0, and the kill count has to be 1 in spite of the stored 30.
    b.load(Level_enum::survival);
    EXPECT_EQ(Scene_manager::levels, Level_enum::level0);
    EXPECT_EQ(b.man().kill_count, 1);
    EXPECT_STREQ(b.panels().open_panel(), "tutorial");
    AI& enemy = *b.man().enemy_fighter();
    EXPECT_FALSE(enemy.enabled());
    // The order matters: a panel must be active when its turn comes, and tapping its continue
    // button is what brings up the next. The computer fighter stays disabled until the last one is
    // closed.
    const char* order[] = {"move", "attack", "upper block", "back off", "kick", "throw", "bars", "stamina", "end"};
    for (const char* step : order) {
        ew::SceneObject& panel = b.ui(std::string("tutorial_tables/") + step);
        ASSERT_TRUE(panel.active_in_hierarchy()) << step;
        EXPECT_FALSE(panel.get<ew::Panel>().object().find_child("message")->get<ew::Label>().text.empty()) << step;
        b.tap(*panel.find_child("continue"));
    }
    EXPECT_STREQ(b.panels().open_panel(), "none");
    EXPECT_TRUE(enemy.enabled()) << "the end hands the duel over";
    EXPECT_FALSE(b.man().holding_enemy());
}

bool meet(const ew::Rect& a, const ew::Rect& b) {
    // The comparisons include equality, so rectangles that only share an edge count as meeting:
    // spans 0 to 10 and 10 to 20 meet at 10.
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

// Each panel's arrows point at their own control and cover no other (the low attack's arrow
// once sat on the high attack above it), and its text never meets its continue button.
TEST(BattleFight, TutorialArrowsCoverOnlyTheirControlAndTheTextKeepsClearOfTheButton) {
    Battle b;
    transfer_items::tutorial = true;
    b.load(Level_enum::level0);
    auto& ui = b.scene().system<ew::UiSystem>();
    // A missing rectangle is recorded as a failure and replaced by an empty one, so the remaining
    // steps still run.
    auto rect = [&](const ew::SceneObject& o) {
        auto r = ui.screen_rect(o);
        EXPECT_TRUE(r) << o.name << " is laid out";
        return r.value_or(ew::Rect{});
    };
    ew::SceneObject& controls = b.ui("Controls");
    const char* order[] = {"move", "attack", "upper block", "back off", "kick", "throw", "bars", "stamina", "end"};
    for (const char* step : order) {
        ew::SceneObject& panel = b.ui(std::string("tutorial_tables/") + step);
        ASSERT_TRUE(panel.active_in_hierarchy()) << step;
        // The layout is redone for each panel, since the tap has just changed what is shown, and
        // at a fixed size so that the distances below are measured on the same screen.
        ui.layout({1920, 1080});
        const ew::Rect text = rect(*panel.find_child("message"));
        EXPECT_FALSE(meet(text, rect(*panel.find_child("continue")))) << step;
        for (const auto& arrow : panel.get<Arrow_blink>().arrows) {
            ASSERT_TRUE(arrow && arrow->active_in_hierarchy()) << step;
            const ew::Rect r = rect(*arrow);
            const auto seen = ui.visible_rect(*arrow);
            // The visible part is what remains after clipping, so equal width and height mean that
            // nothing of the arrow is cut off.
            EXPECT_TRUE(seen && seen->w == r.w && seen->h == r.h) << arrow->name << " lies on the screen";
            // The arrow's name carries its target: dropping the nine characters of the prefix
            // leaves the control's name, so renaming either one breaks the match.
            const std::string target = arrow->name.substr(std::string("arrow to ").size());
            for (const ew::SceneObject* control : controls.children()) {
                // Its own control within a hand's breadth, any other not at all.
                const float near = control->name == target ? 30.0f : 0.0f;
                const ew::Rect reach{r.x - near, r.y - near, r.w + 2 * near, r.h + 2 * near};
                // This checks both ways: the arrow's own control must meet the widened rectangle,
                // and any other must miss the bare one. An arrow at x 100 with width 40 reaches
                // from 70 to 170 for its own control, but only from 100 to 140 for the rest.
                EXPECT_EQ(meet(reach, rect(*control)), near > 0) << arrow->name << " / " << control->name;
            }
        }
        b.tap(*panel.find_child("continue"));
    }
}

TEST(BattleFight, EscapeAndThePauseButtonStopTheGameAndClosingResumesIt) {
    Battle b;
    b.load(Level_enum::level2);
    b.key("escape");
    EXPECT_STREQ(b.panels().open_panel(), "pause");
    EXPECT_EQ(b.app->time().time_scale(), 0.0f);
    // Time stands still here, so this also shows that input is handled while the time scale is 0;
    // otherwise the pause could not be left.
    b.key("escape");
    EXPECT_STREQ(b.panels().open_panel(), "none");
    EXPECT_EQ(b.app->time().time_scale(), 1.0f);
    b.tap(b.ui("Controls/pause"));
    EXPECT_STREQ(b.panels().open_panel(), "pause");
    b.tap(*b.ui("pause_tbl").find_child("Table/Body/close"));
    EXPECT_EQ(b.app->time().time_scale(), 1.0f);
    b.tap(b.ui("Controls/pause"));
    b.tap(*b.ui("pause_tbl").find_child("Table/Body/to menu"));
    b.app.frames(1);
    EXPECT_EQ(b.app->active_scene_index(), 0);
}

TEST(BattleFight, PlayAgainAfterAWinStartsTheSameLevelRunning) {
    Battle b;
    b.load(Level_enum::level0);
    Scene_manager& man = b.man();
    // The win is forced by clearing the flag and calling the two steps by hand, in this order,
    // which avoids fighting a duel and waiting for its end.
    man.enemy_fighter()->alive = false;
    man.Claim_reward();
    man.Choose_enemy();
    b.app.frames(1);
    EXPECT_STREQ(b.panels().open_panel(), "win");
    // Time is stopped first so that the scale of 1 checked below can only come from the restart.
    b.man().Set_time(0);
    b.tap(*b.ui("win_tbl").find_child("Table/Body/play again"));
    b.app.frames(1);
    EXPECT_EQ(b.app->time().time_scale(), 1.0f);
    EXPECT_EQ(Scene_manager::levels, Level_enum::level0);
    // The manager is fetched again because the earlier reference belongs to the battle that was
    // replaced.
    EXPECT_FALSE(b.man().level_won()) << "a fresh battle";
}

// With both fighters at an arena's end the view stops at the art's edge, however wide the
// screen, and still reaches it (no empty band past the art, no needless stop short of it).
TEST(BattleFight, TheViewKeepsToTheArtAtTheArenaEndsOnEveryScreenShape) {
    const float art_half_width = 30, view_half_height = 7;
    for (auto [w, h] : {std::pair{1280, 720}, {2340, 1080}, {1024, 768}}) {
        ew::AppOptions options;
        options.width = w;
        options.height = h;
        Battle b(options);
        b.load(Level_enum::level1);
        for (float end : {1.0f, -1.0f}) {
            // Both fighters are put back before each of the three frames, so the view settles on
            // the arena's end and not on wherever they move. The enemy may be absent and is then
            // skipped.
            for (int i = 0; i < 3; ++i) {
                b.man().player->transform.set_position({22 * end, 0});
                if (b.man().enemy) b.man().enemy->transform.set_position({23 * end, 0});
                b.app.frames(1);
            }
            const float x = ew::main_camera(b.scene())->object().transform.position().x;
            // At 1280x720 the half width is 7 x 1280 / 720 = 12.44, so the camera must stop 17.56
            // from the centre; at 1024x768 it is 9.33 and the stop 20.67. A larger sum shows space
            // past the art, a smaller one an early stop.
            const float half_width = view_half_height * static_cast<float>(w) / static_cast<float>(h);
            EXPECT_NEAR(std::abs(x) + half_width, art_half_width, 0.01f) << w << "x" << h << " end " << end;
        }
    }
}

TEST(BattleFight, TheCommandLineStartsABattleAndTheDumpShowsIt) {
    testing_support::TempDir dir;
    // All the runs use the same data directory, so whatever one run stores is there for the next.
    const auto r = testing_support::run_game({"--headless", "--data-dir", dir.file("data"), "--battle", "5",
                                              "--difficulty", "4", "--frames", "5", "--dump", dir.file("d.json")});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string d = testing_support::read_text(dir.file("d.json"));
    EXPECT_NE(d.find("\"scene\": 1"), std::string::npos);
    EXPECT_NE(d.find("\"level\": 5"), std::string::npos) << "--battle 5 is the dialog's Level 5";
    EXPECT_NE(d.find("\"enemies_left\": 5"), std::string::npos);
    EXPECT_NE(d.find("\"attack_lim\": " + std::to_string(AI::attack_limits[4])), std::string::npos) << "difficulty 4";
    EXPECT_NE(d.find("\"open_panel\": \"none\""), std::string::npos);
    for (std::vector<std::string> bad : {std::vector<std::string>{"--battle", "7"}, {"--battle", "1", "--difficulty", "5"},
                                         {"--tutorial"}, {"--battle"}}) {
        // The common options go in front so that the faulty ones stay last; a bare --battle then
        // really has no value after it.
        bad.insert(bad.begin(), {"--headless", "--data-dir", dir.file("data")});
        EXPECT_EQ(testing_support::run_game(bad).exit_code, 2) << bad.back();
    }
    {
        // The inner scope closes the store before the next run opens the same file.
        ew::SettingsStore store;
        std::string error;
        ASSERT_TRUE(store.open(dir.file("data") + "/settings.sqlite", &error)) << error;
        EXPECT_FALSE(store.has("diff")) << "the difficulty is for that run only";
        // A value other than the 4 used above, so the next run's limit can be traced to the store
        // and not to the earlier option.
        store.set_int("diff", 3);
    }
    // Without --difficulty the stored one, loaded by the start scene on the way in.
    const auto stored = testing_support::run_game({"--headless", "--data-dir", dir.file("data"), "--battle", "survival",
                                                   "--frames", "5", "--dump", dir.file("s.json")});
    ASSERT_EQ(stored.exit_code, 0) << stored.output;
    const std::string s = testing_support::read_text(dir.file("s.json"));
    EXPECT_NE(s.find("\"attack_lim\": " + std::to_string(AI::attack_limits[3])), std::string::npos) << "difficulty 3";
    // Survival appears as level 0 in the dump.
    EXPECT_NE(s.find("\"level\": 0"), std::string::npos);
}

}  // namespace
