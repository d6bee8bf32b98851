// Whole journeys through the real executable, the bot fighting the battles and the script doing
// what a player does in the menus: from an empty data folder through the language, the notice
// and the tutorial to a won level 1, its gold spent on a sword and a helmet, and level 2 fought
// in them; a survival run left through the pause and continued, then ended by death; and the
// rating prompt at the start after the eleventh kill.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shop/prices.hpp"
#include "support/game_run.hpp"

using testing_support::dump_line;
using testing_support::GameRun;
using testing_support::has;

namespace {

// The seed makes every battle of a journey the same each time.
struct Journey : GameRun {
    // The seed goes to GameRun as its one setting here. The waits in the scripts below count on
    // the battles running the same way, so another seed may need other waits.
    Journey() : GameRun({.seed = 5}) {}
    // Narrows a dump to the line of the Logic object, so a has() check on a field such as level
    // cannot be met by the same field of another object.
    std::string logic(const std::string& name) const { return line(name, "Logic"); }
};

// The first start: English, the notice closed.
const char* const kFirstStart =
    "frames 2\n"
    "tap-text English\n"
    "frames 2\n"
    "tap-text Close\n"
    "frames 2\n";

TEST(Journeys, FromTheTutorialThroughTheShopToLevelTwo) {
    Journey j;
    std::string script = kFirstStart;
    script += "tap-text Tutorial\nframes 60\nautoplay sharp\n";
    // One Continue for each of nine tutorial panels, with two frames after each tap so that the
    // next panel is there before it is tapped. The bot is switched on before the first tap.
    for (int panel = 0; panel < 9; ++panel) script += "tap-text Continue\nframes 2\n";
    // The script does not repeat autoplay: the setting made in the tutorial carries on into levels
    // 1 and 2. In the shop each item is bought before it is equipped, and shop.json is dumped
    // after both purchases. For level 2 there are two dumps, one early to read the fighter's gear
    // and one after the wait to read the result.
    script +=
        "wait 60\n"
        "dump " + j.at("tutorial.json") + "\n"
        "tap-text Main menu\n"
        "frames 3\n"
        "# Level 1 at the stored difficulty, very easy.\n"
        "tap-text To battle\n"
        "frames 2\n"
        "tap-text Continue\n"
        "frames 60\n"
        "wait 60\n"
        "dump " + j.at("level1.json") + "\n"
        "tap-text Main menu\n"
        "frames 3\n"
        "tap Shop\n"
        "tap sword_1/Buy\n"
        "tap sword_1/Equip\n"
        "tap helmets_tab\n"
        "tap helmet_1/Buy\n"
        "tap helmet_1/Equip\n"
        "dump " + j.at("shop.json") + "\n"
        "key tap escape\n"
        "frames 2\n"
        "tap-text To battle\n"
        "frames 2\n"
        "tap-text Level 1\n"
        "frames 2\n"
        "tap-text Level 2\n"
        "frames 2\n"
        "tap-text Continue\n"
        "frames 60\n"
        "dump " + j.at("level2.json") + "\n"
        "wait 120\n"
        "dump " + j.at("level2_end.json") + "\n";
    const auto r = j.play(script);
    ASSERT_EQ(r.exit_code, 0) << r.output;

    const std::string tutorial = j.logic("tutorial.json");
    EXPECT_TRUE(has(tutorial, "\"tutorial\": true")) << tutorial;
    EXPECT_TRUE(has(tutorial, "\"won\": true")) << tutorial;
    const std::string level1 = j.logic("level1.json");
    // The comma belongs to the pattern: it ends the number, so level 10 would not pass as level 1.
    EXPECT_TRUE(has(level1, "\"level\": 1,")) << level1;
    EXPECT_TRUE(has(level1, "\"won\": true")) << level1;
    // The expected gold is the sum of the two prices, index 1 being the sword and helmet bought
    // above. The level must pay exactly this much: less and the second purchase would fail, more
    // and the shop dump would not show 0.
    const int earned = shop_prices::swords[1] + shop_prices::helmets[1];
    EXPECT_TRUE(has(level1, "\"gold\": " + std::to_string(earned) + ",")) << "two kills and two bonuses: " << level1;
    EXPECT_TRUE(has(j.logic("shop.json"), "\"gold\": 0,")) << "every coin spent";

    // The whole dump is kept here, because two of its lines are read: Logic for the level and
    // bone_player for the gear.
    const std::string level2 = j.dump("level2.json");
    EXPECT_TRUE(has(dump_line(level2, "Logic"), "\"level\": 2,"));
    const std::string fighter = dump_line(level2, "bone_player");
    EXPECT_TRUE(has(fighter, "\"sword_num\": 1,")) << fighter;
    EXPECT_TRUE(has(fighter, "\"helmet_num\": 1")) << fighter;
    EXPECT_TRUE(has(j.logic("level2_end.json"), "\"won\": true")) << "both enemies of level 2 fall";

    // Read from the store after the process has ended, so this checks that the equipment was saved
    // and not just worn in the battle.
    const auto s = j.store();
    EXPECT_EQ(s->get_string("e_sword"), "sword_01");
    EXPECT_EQ(s->get_string("e_helmet"), "helmet_01");
}

TEST(Journeys, ASurvivalRunLeftThroughTheMenuGoesOnAndEndsWithDeath) {
    Journey j;
    std::string script = kFirstStart;
    // The run is dumped right before escape and again 60 frames after coming back, so the two
    // dumps can be compared field by field. Option 1 of battle_mode_drop has to be selected on
    // both visits to the battle table. The bot stays on until again.json is written; then it is
    // switched off to let the fighter lose.
    script +=
        "tap-text To battle\n"
        "frames 2\n"
        "select battle_mode_drop 1\n"
        "frames 2\n"
        "tap-text Continue\n"
        "frames 60\n"
        "autoplay sharp\n"
        "wait 45\n"
        "dump " + j.at("run.json") + "\n"
        "key tap escape\n"
        "frames 2\n"
        "tap-text Main menu\n"
        "frames 3\n"
        "dump " + j.at("menu.json") + "\n"
        "tap-text To battle\n"
        "frames 2\n"
        "select battle_mode_drop 1\n"
        "frames 2\n"
        "tap-text Continue\n"
        "frames 60\n"
        "dump " + j.at("again.json") + "\n"
        "# Left standing, the fighter falls; 3 s later the menu.\n"
        "autoplay off\n"
        "wait 300\n"
        "dump " + j.at("end.json") + "\n";
    const auto r = j.play(script);
    ASSERT_EQ(r.exit_code, 0) << r.output;

    const std::string run = j.logic("run.json");
    ASSERT_TRUE(has(run, "\"level\": 0,")) << run;
    // Without a kill the count would be 0 both in a continued run and in a fresh one, and the
    // comparison below would prove nothing. Hence an ASSERT.
    ASSERT_FALSE(has(run, "\"enemy_count\": 0,")) << "the bot has defeated someone: " << run;
    // This holds the fighter's whole line; field() cuts the health out of it further down.
    const std::string left_health = dump_line(j.dump("run.json"), "bone_player");
    EXPECT_TRUE(has(j.dump("menu.json"), "\"scene\": 0"));

    // The run goes on: the same score, kills (and so tier) and health.
    const std::string again = j.logic("again.json");
    // Returns the name together with its value, cut off before the next comma or closing brace:
    // from {"level": 0, "score": 12} the name score gives "score": 12. A name that is not in the
    // line gives an empty string.
    auto field = [](const std::string& line, const std::string& name) {
        const auto at = line.find("\"" + name + "\": ");
        return at == std::string::npos ? std::string() : line.substr(at, line.find_first_of(",}", at) - at);
    };
    for (const char* f : {"level", "score", "enemy_count"}) EXPECT_EQ(field(again, f), field(run, f)) << f;
    const std::string again_fighter = dump_line(j.dump("again.json"), "bone_player");
    EXPECT_EQ(field(again_fighter, "health"), field(left_health, "health"));
    // Equal healths of 100 could also come from a fresh fighter, so the run must have been left
    // with some other value.
    EXPECT_NE(field(again_fighter, "health"), "\"health\": 100");

    EXPECT_TRUE(has(j.dump("end.json"), "\"scene\": 0"));
    const auto s = j.store();
    for (const char* key : {"body_cnt", "cur_health", "cur_score"}) EXPECT_FALSE(s->has(key)) << key;
    // The stored number is put into the form field() returns, so the two strings can be compared.
    // Should the key be missing, the default -1 makes the comparison fail.
    EXPECT_EQ("\"score\": " + std::to_string(s->get_int("high_score", -1)), field(run, "score")) << "the high score stays";
}

TEST(Journeys, TheRatingPromptComesAtTheStartAfterTheEleventhKill) {
    Journey j;
    // Ten kills of earlier play; the language chosen and the notice seen then.
    std::filesystem::create_directories(j.data());
    // The counter r_t starts at 10 and rate_limit is 11, so a single further kill reaches the
    // limit. The file has to be in place before the store is opened for the first time.
    j.dir.write("data/Data.xml", "<GameSettings><a_t value=\"0\"/><r_t value=\"10\"/><rated value=\"False\"/>"
                                 "<rate_limit value=\"11\"/></GameSettings>");
    {
        // The block lets go of the store before the game starts and opens the same data for
        // itself.
        const auto s = j.store();
        // Index 2 is English, which the tap-text labels below depend on. With this and the notice
        // stored, the script can do without kFirstStart.
        s->set_int("lang", 2);
        s->set_string("warning", "warning");
    }
    const auto first = j.play(
        "frames 2\n"
        "dump " + j.at("before.json") + "\n"
        "tap-text To battle\n"
        "frames 2\n"
        "tap-text Continue\n"
        "frames 60\n"
        "autoplay sharp\n"
        "wait 60\n"
        "dump " + j.at("won.json") + "\n");
    ASSERT_EQ(first.exit_code, 0) << first.output;
    EXPECT_FALSE(has(dump_line(j.dump("before.json"), "Canvas/rate_tbl"), "\"active\": true"));
    EXPECT_TRUE(has(j.logic("won.json"), "\"r_t\": 11")) << "the eleventh kill";

    // A second process on the same data folder: the counter reached 11 during the first one, and
    // the prompt is looked for at a start.
    const auto next = j.play("frames 2\ndump " + j.at("next.json") + "\n");
    ASSERT_EQ(next.exit_code, 0) << next.output;
    EXPECT_TRUE(has(dump_line(j.dump("next.json"), "Canvas/rate_tbl"), "\"active\": true")) << dump_line(j.dump("next.json"), "Canvas/rate_tbl");
}

}  // namespace
