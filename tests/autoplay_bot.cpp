// The bot on the human side of a real battle scene: it fights through the keys alone, stays out
// of menus and pauses, and is switched by the script's autoplay command and --autoplay.
#include <gtest/gtest.h>

#include "autoplay/Autoplay_bot.hpp"
#include "battle/Scene_manager.hpp"
#include "common/scene_names.hpp"
#include "control/AI.hpp"
#include "control/Player_input.hpp"
#include "platform/app/script.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "scenes/scenes.hpp"
#include "support/support.hpp"

namespace {

struct Battle {
    testing_support::TestApp app;
    Scene_manager* man = nullptr;

    explicit Battle(std::optional<Bot_skill> skill) {
        scenes::register_all(*app);
        // The level and the skill are static, so they must be set before the load that builds the
        // scene. Both outlive this struct, and the constructor writes them again for each battle.
        Scene_manager::levels = Level_enum::level0;
        Autoplay_bot::playing = skill;
        app->load_scene_now(1);
        man = &app->scene()->find(scene_names::logic)->get<Scene_manager>();
    }
    // Goes through a static link shared by all battles, not through this app. The test that builds
    // two battles calls this on the later one.
    Player_input& human() { return *Player_input::outer_link; }
    AI* enemy() { return man->enemy_fighter(); }
    // The enemy's health after `s` seconds, or 0 once it is gone.
    float enemy_health_after(double s) {
        app.seconds(s);
        // The enemy is looked up again after the time has passed, since it may have died and been
        // removed; 0 then still counts as hurt.
        return enemy() ? enemy()->health : 0.0f;
    }
};

TEST(AutoplayBot, FightsTheEnemyThroughTheKeysAlone) {
    Battle b(Bot_skill::sharp);
    EXPECT_LT(b.enemy_health_after(15), 100.0f);
    // The same battle with the fighter deaf to its keys: the bot has no other way to act.
    Battle deaf(Bot_skill::sharp);
    deaf.human().set_enabled(false);
    // An exact match is right: a single hit would change the value. Stamina, checked next, shows
    // that no blow was even tried.
    EXPECT_EQ(deaf.enemy_health_after(15), 100.0f);
    EXPECT_EQ(deaf.human().stamina, 100.0f);
}

TEST(AutoplayBot, NobodyPlaysWithoutIt) {
    Battle b(std::nullopt);
    // The component sits on the logic object even when nobody asked for the bot; it is merely
    // disabled.
    EXPECT_FALSE(b.app->scene()->find(scene_names::logic)->get<Autoplay_bot>().enabled());
    EXPECT_EQ(b.enemy_health_after(8), 100.0f);
}

TEST(AutoplayBot, LetsGoOfEveryKeyWhileThePauseHoldsTheGame) {
    Battle b(Bot_skill::fair);
    b.app.seconds(3);  // walking in
    b.app->time().set_time_scale(0);
    // Keys held from the walk must be released while the game clock stands still, so the bot has
    // to react in frames that carry no game time.
    b.app.frames(2);
    for (const char* key : {"w", "j", "l", "i", "k", "a", "d"}) EXPECT_FALSE(b.app->input().key_held(key)) << key;
    const float stamina = b.human().stamina;
    b.app.seconds(2);
    // Two more real seconds neither spend nor restore stamina, so the fighter did nothing during
    // the pause.
    EXPECT_EQ(b.human().stamina, stamina);
    for (const char* key : {"w", "j", "l"}) EXPECT_FALSE(b.app->input().key_held(key)) << key;
}

TEST(AutoplayBot, TheScriptCommandSwitchesItDuringTheBattle) {
    Battle b(std::nullopt);
    ew::ScriptRunner script;
    std::string error;
    // The one-frame waits split the script so that each step() reaches a single autoplay command.
    ASSERT_TRUE(script.load_text("autoplay sharp\nframes 1\nautoplay off\nframes 1\nautoplay on\n", &error));
    auto& bot = b.app->scene()->find(scene_names::logic)->get<Autoplay_bot>();
    EXPECT_FALSE(bot.enabled());
    script.step(*b.app);
    EXPECT_EQ(Autoplay_bot::playing, Bot_skill::sharp);
    // Checked with no frame run in between: the command switches the bot at once.
    EXPECT_TRUE(bot.enabled());
    b.app.frames(1);
    script.step(*b.app);
    EXPECT_FALSE(Autoplay_bot::playing.has_value());
    EXPECT_FALSE(bot.enabled());
    b.app.frames(1);
    script.step(*b.app);
    // "on" names no skill and gives fair, not the sharp chosen earlier.
    EXPECT_EQ(Autoplay_bot::playing, Bot_skill::fair);
}

TEST(AutoplayBot, BadSkillsStopTheRunWithExitCode2) {
    testing_support::TestApp app;
    scenes::register_all(*app);
    ew::ScriptRunner script;
    std::string error;
    // Loading accepts the line; the skill name is judged when the command runs, so the exit code
    // is read after step().
    ASSERT_TRUE(script.load_text("autoplay brilliant\n", &error));
    script.step(*app);
    EXPECT_EQ(app->exit_code(), 2);
    EXPECT_FALSE(Autoplay_bot::playing.has_value());

    const auto run = testing_support::run_game({"--headless", "--autoplay", "brilliant"});
    // The option ends with the same exit code as the script command, and its message must list the
    // accepted names.
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.output.find("--autoplay wants clumsy, fair or sharp"), std::string::npos) << run.output;
}

}  // namespace

namespace {

TEST(AutoplayBot, TheCommandLineHandsTheFighterToTheBot) {
    testing_support::TempDir dir;
    // At 60 frames a second, 900 frames are the 15 s named in the last check.
    const auto r = testing_support::run_game({"--headless", "--data-dir", dir.file("data"), "--battle", "1", "--autoplay",
                                              "sharp", "--frames", "900", "--dump", dir.file("d.json")});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string d = testing_support::read_text(dir.file("d.json"));
    EXPECT_NE(testing_support::dump_line(d, "Logic").find("\"skill\": \"sharp\""), std::string::npos);
    const std::string enemy = testing_support::dump_line(d, "enemy");
    // The comma closes the number, so the search matches a health of exactly 100 and not one that
    // merely starts with those digits.
    EXPECT_EQ(enemy.find("\"health\": 100,"), std::string::npos) << "15 s in, the enemy is hurt: " << enemy;
}

}  // namespace
