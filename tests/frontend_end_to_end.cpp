// The start scene through the real executable, driven as a player would by taps on visible
// texts and by keys: the first start from an empty data folder into a battle, its pause and back
// to the menu; the second start on the same folder; keys alone; the rating prompt and options.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>

#include "support/game_run.hpp"

using testing_support::dump_line;
using testing_support::has;
using testing_support::read_text;
using testing_support::shown;

namespace {

// The share of a screenshot's pixels (every third of every third row) that are nearly black.
double dark_share(const std::string& png) {
    // A missing or unreadable picture counts as not dark at all, so the check for more than 0.9
    // fails instead of passing by accident.
    SDL_Surface* raw = IMG_Load(png.c_str());
    if (!raw) return 0;
    // The converted copy has four bytes for each pixel whatever the file held, which the Uint32
    // read below relies on. It is a separate surface, so the loaded one can be freed at once and
    // the copy is freed at the end.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(raw);
    if (!s) return 0;
    int dark = 0, all = 0;
    for (int y = 0; y < s->h; y += 3)
        for (int x = 0; x < s->w; x += 3) {
            Uint8 r, g, b;
            // The pitch is the length of a row in bytes and may include padding, so the row step
            // is pitch / 4 pixels and not the width.
            SDL_GetRGB(static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &r, &g, &b);
            ++all;
            // Dark means that the three channels add up to less than 120: (30, 40, 45) makes 115
            // and counts, (40, 40, 40) makes 120 and does not.
            if (r + g + b < 3 * 40) ++dark;
        }
    SDL_FreeSurface(s);
    // A picture without pixels gives 0 rather than a division by zero.
    return all ? static_cast<double>(dark) / all : 0;
}

// The menus are laid out for a phone held sideways.
struct MenuRun : testing_support::GameRun {
    MenuRun() : testing_support::GameRun({.size = "1280x720"}) {}
};

TEST(StartSceneEndToEnd, FirstStartIntoABattleAndBack) {
    MenuRun run;
    // The whole session is written out beforehand and the checks come after the run, each on the
    // dump taken at that point. The frames after each tap let its effect appear on the screen,
    // because the next tap looks for a text that is visible by then. A list is used in two taps:
    // the first, on the current caption, opens it and the second picks the entry.
    const std::string script =
        "frames 2\n"
        "dump " + run.at("first.json") + "\n"
        "# The language table cannot be closed before a choice, and Escape never quits.\n"
        "key tap escape\n"
        "frames 2\n"
        "dump " + run.at("after_escape.json") + "\n"
        "tap-text English\n"
        "frames 2\n"
        "dump " + run.at("notice.json") + "\n"
        "tap-text Close\n"
        "frames 2\n"
        "tap-text To battle\n"
        "frames 2\n"
        "tap-text Level 1\n"
        "frames 2\n"
        "tap-text Level 2\n"
        "frames 2\n"
        "# Difficulty index 3, the fourth name.\n"
        "tap-text Very easy\n"
        "frames 2\n"
        "tap-text Hard\n"
        "frames 2\n"
        "dump " + run.at("dialog.json") + "\n"
        "# The screenshot shows the frame the load started in, the last one of the menu.\n"
        "tap-text Continue\n"
        "screenshot " + run.at("loading.png") + "\n"
        "frames 30\n"
        "dump " + run.at("battle.json") + "\n"
        "# Back through the battle's pause table.\n"
        "key tap escape\n"
        "frames 2\n"
        "dump " + run.at("paused.json") + "\n"
        "tap-text Main menu\n"
        "frames 3\n"
        "dump " + run.at("back.json") + "\n";
    const auto r = run.play(script);
    // Stops here on failure, because without a complete run the dumps below may be absent.
    ASSERT_EQ(r.exit_code, 0) << r.output;

    const std::string first = run.dump("first.json");
    EXPECT_TRUE(shown(first, "Canvas/select_lang_tbl")) << dump_line(first, "Canvas/select_lang_tbl");
    EXPECT_FALSE(shown(first, "Canvas/warning_tbl"));
    EXPECT_TRUE(has(dump_line(first, "Logic"), "\"music_vol\": 0.5"));
    EXPECT_TRUE(has(dump_line(first, "Music"), "\"volume\": 0.5"));
    // The comma in the searched text ends the number, so 1 is not confused with a longer value
    // such as 10. The level and attack_lim checks below use the same trick.
    EXPECT_TRUE(has(dump_line(first, "ButtonSound"), "\"volume\": 1,")) << "no stored sound volume: full";
    // Still open after Escape: the only way on is to choose a language.
    EXPECT_TRUE(shown(run.dump("after_escape.json"), "Canvas/select_lang_tbl"));

    const std::string notice = run.dump("notice.json");
    EXPECT_FALSE(shown(notice, "Canvas/select_lang_tbl"));
    EXPECT_TRUE(shown(notice, "Canvas/warning_tbl"));
    EXPECT_TRUE(has(dump_line(notice, "Logic"), "\"lang_file\": \"EN\""));

    const std::string dialog = run.dump("dialog.json");
    const std::string tbl = dump_line(dialog, "Canvas/to_battle_tbl");
    // The entry captioned "Level 2" has list index 1 and pays 20, but its level type is dumped as
    // 2. The battle's dump further down shows the same 2, so the choice has crossed the scene
    // change unaltered.
    EXPECT_TRUE(has(tbl, "\"levels\": 2")) << tbl;
    EXPECT_TRUE(has(tbl, "\"difficulty\": 3")) << tbl;
    EXPECT_TRUE(has(tbl, "\"reward_txt\": \"Reward: 20\"")) << tbl;

    EXPECT_GT(dark_share(run.at("loading.png")), 0.9) << "the loading screen covers the menu";

    const std::string battle = run.dump("battle.json");
    EXPECT_TRUE(has(battle, "\"scene\": 1"));
    EXPECT_TRUE(has(dump_line(battle, "Logic"), "\"level\": 2,")) << "the dialog's Level 2";
    EXPECT_TRUE(has(battle, "\"attack_lim\": 95,")) << "the enemy fights at difficulty 3";
    const std::string paused = run.dump("paused.json");
    EXPECT_TRUE(shown(paused, "Canvas/pause_tbl"));
    // The pause stops time by setting the scale to 0. Leaving through the menu must bring it back
    // to 1, which the last dump checks.
    EXPECT_TRUE(has(paused, "\"time_scale\": 0"));

    const std::string back = run.dump("back.json");
    EXPECT_TRUE(has(back, "\"scene\": 0"));
    EXPECT_TRUE(has(back, "\"time_scale\": 1"));
    // Neither table returns in the same run, since the language and the notice's mark were stored
    // at the first choice.
    EXPECT_FALSE(shown(back, "Canvas/select_lang_tbl"));
    EXPECT_FALSE(shown(back, "Canvas/warning_tbl"));

    // Read once the program has ended, so these are the values that really reached the data
    // folder.
    const auto store = run.store();
    EXPECT_EQ(store->get_int("lang", -1), 2);
    EXPECT_EQ(store->get_int("diff", -1), 3);
    EXPECT_EQ(store->get_string("warning"), "warning");
    EXPECT_FALSE(store->has("snd_vol")) << "nothing moved the sliders";
}

TEST(StartSceneEndToEnd, SecondStartShowsTheMenuInTheChosenLanguage) {
    MenuRun run;
    // Both runs share one data folder. The first ends while the notice is still open, so the
    // second start shows that having been shown is enough, and nobody has to close it.
    ASSERT_EQ(run.play("frames 2\ntap-text Deutsch\nframes 2\n").exit_code, 0);
    const auto r = run.play("frames 2\ndump " + run.at("second.json") + "\n");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string second = run.dump("second.json");
    EXPECT_FALSE(shown(second, "Canvas/select_lang_tbl"));
    EXPECT_FALSE(shown(second, "Canvas/warning_tbl")) << "the notice came once, at the first choice";
    EXPECT_TRUE(has(dump_line(second, "Logic"), "\"lang_file\": \"DE\""));
}

// Without a pointer: the focus moves by arrows, Return presses, Escape closes the notice.
TEST(StartSceneEndToEnd, KeysAloneReachALanguageTheNoticeAndTheTutorial) {
    MenuRun run;
    // Two arrows to the right end on the second language, and Return presses it. Escape then
    // closes the notice, which gives the arrows back to the menu, where one step down and Return
    // start the tutorial. The 60 frames leave the background load time to finish.
    const auto r = run.play(
        "frames 2\nkey tap right\nframes 1\nkey tap right\nframes 1\nkey tap return\nframes 2\n"
        "dump " + run.at("notice.json") + "\n"
        "key tap escape\nframes 2\nkey tap down\nframes 1\nkey tap return\nframes 60\n"
        "dump " + run.at("tutorial.json") + "\n");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string notice = run.dump("notice.json");
    EXPECT_TRUE(has(dump_line(notice, "Logic"), "\"lang_file\": \"ukr\"")) << "the second language";
    EXPECT_TRUE(shown(notice, "Canvas/warning_tbl"));
    const std::string tutorial = run.dump("tutorial.json");
    EXPECT_TRUE(has(tutorial, "\"scene\": 1"));
    EXPECT_TRUE(has(dump_line(tutorial, "Logic"), "\"tutorial\": true"));
}

// A returning player whose count has reached the rating limit: the prompt comes first, and
// its answer, the options' switches and the menu's links reach the files and the platform.
TEST(StartSceneEndToEnd, RatingPromptOptionsLinksAndQuit) {
    MenuRun run;
    // The folder and its files have to be there before the first run, as this player is not new.
    std::filesystem::create_directories(run.data());
    // The count r_t equals rate_limit, 11 and 11, and rated is False, so the prompt is due at this
    // start.
    run.dir.write("data/Data.xml",
                  "<GameSettings><a_t value=\"0\"/><r_t value=\"11\"/><rated value=\"False\"/>"
                  "<rate_limit value=\"11\"/></GameSettings>");
    // With a language stored, the language table stays away and leaves the screen to the prompt.
    run.store()->set_int("lang", 2);
    // The dump after Quit is there to be missed: if the program were still running, it would write
    // the file.
    const std::string script =
        "frames 2\n"
        "dump " + run.at("prompt.json") + "\n"
        "tap-text Later\n"
        "frames 2\n"
        "tap-text Options\n"
        "frames 2\n"
        "tap-text Personalised ads\n"
        "frames 2\n"
        "tap-text Swap the block buttons\n"
        "frames 2\n"
        "dump " + run.at("options.json") + "\n"
        "key tap escape\n"
        "frames 2\n"
        "dump " + run.at("closed.json") + "\n"
        "# On the bare menu Escape does nothing: the next taps still reach the menu.\n"
        "key tap escape\n"
        "frames 2\n"
        "tap-text More games\n"
        "frames 2\n"
        "tap-text Quit\n"
        "frames 2\n"
        "dump " + run.at("after_quit.json") + "\n";
    const auto r = run.play(script);
    ASSERT_EQ(r.exit_code, 0) << r.output;

    EXPECT_TRUE(shown(run.dump("prompt.json"), "Canvas/rate_tbl"));
    const std::string counters = read_text(run.data() + "/Data.xml");
    // "Later" starts the count again from 0 and raises the limit from 11 to 30, so the prompt will
    // not come back at the next start.
    EXPECT_TRUE(has(counters, "<r_t value=\"0\"")) << counters;
    EXPECT_TRUE(has(counters, "<rate_limit value=\"30\"")) << counters;

    const std::string options = run.dump("options.json");
    EXPECT_FALSE(shown(options, "Canvas/rate_tbl"));
    EXPECT_TRUE(shown(options, "Canvas/options_tbl"));
    // This switch is kept in params.xml, apart from the settings store that holds the advertising
    // choice.
    EXPECT_TRUE(has(read_text(run.data() + "/params.xml"), "btn_inv value=\"True\""));
    EXPECT_FALSE(shown(run.dump("closed.json"), "Canvas/options_tbl")) << "Escape closes the topmost table";

    // The run reports an opened link in its output, so the tap on "More games" can be checked
    // there.
    EXPECT_TRUE(has(r.output, "open link https://store.example/developer")) << r.output;
    EXPECT_FALSE(std::filesystem::exists(run.at("after_quit.json"))) << "Quit ends the run";

    // The key has the opposite sense to the switch: personalised ads are on while nothing is
    // stored, and the one tap turned them off, which stores 1.
    EXPECT_EQ(run.store()->get_int("NoPersAds", -1), 1);
}

}  // namespace
