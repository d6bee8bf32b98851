// The executable on the command line: options, scripts, dumps and the data folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/app/options.hpp"
#include "support/support.hpp"

using testing_support::run_game;
using testing_support::TempDir;

namespace {

// Runs the executable through run_game and judges it by its exit code and output: 2 for bad
// options or a bad script, 1 for a data folder that cannot be made, 0 for a good run. Scripts go
// into a TempDir, and the runs that use one keep their data folder below it, so settings do not
// carry over from one test to another. The last two tests play through the menu by tapping labels
// and look for text fragments in the JSON dumps, so their scripts depend on the wording of the
// interface.
TEST(CommandLine, BadOptionsNameTheOptionAndExitWith2) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{{{"--bogus"}, "unknown option '--bogus'"},
                                           {{"--size", "12"}, "--size"},
                                           {{"--frames", "-3"}, "--frames"},
                                           {{"--seed", "x"}, "--seed"},
                                           {{"--script"}, "--script needs a value"}}) {
        const auto parsed = ew::parse_command_line(c.args);
        EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
        const auto r = run_game(c.args);
        EXPECT_EQ(r.exit_code, 2) << c.args[0];
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST(CommandLine, HelpAndVersion) {
    EXPECT_EQ(run_game({"--help"}).exit_code, 0);
    const auto v = run_game({"--version"});
    EXPECT_EQ(v.exit_code, 0);
    // The trailing space demands that something follows the name; the version itself is not
    // pinned, so raising it does not break the test.
    EXPECT_NE(v.output.find("edgewise "), std::string::npos);
}

TEST(CommandLine, ScriptErrorsNameTheLine) {
    TempDir dir;
    struct Case {
        std::string script;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {"frames 1\n# comment\nfly away\n", "script line 3: unknown command 'fly'"},
             {"wait soon\n", "script line 1: 'wait' wants seconds"},
             {"wait inf\n", "script line 1: 'wait' wants seconds"},
             {"frames 1\nwait nan\n", "script line 2: 'wait' wants seconds"},
             {"frames inf\n", "script line 1: 'frames' wants a whole number"},
             {"key press w\n", "script line 1: 'key' wants down, up or tap"},
             {"\n\nkey down nosuchkey\n", "script line 3: unknown key 'nosuchkey'"},
             {"frames\n", "script line 1: 'frames' wants: frames N"},
             {"in-scene 0\n", "script line 1: 'in-scene' wants: in-scene INDEX COMMAND"},
             {"in-scene first frames 1\n", "script line 1: 'in-scene' wants: in-scene INDEX COMMAND"},
             // Checked even where the scene does not match.
             {"frames 1\nin-scene 1 fly away\n", "script line 2: unknown command 'fly'"},
             {"in-scene 0 in-scene 0 frames 1\n", "script line 1: 'in-scene' holds one command"},
         }) {
        dir.write("s.txt", c.script);
        // The script is the only faulty argument here, so the exit code of 2 comes from its
        // content and not from the options.
        const auto r = run_game({"--headless", "--data-dir", dir.file("data"), "--script", dir.file("s.txt")});
        EXPECT_EQ(r.exit_code, 2) << c.script;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST(CommandLine, DataFolderIsCreatedOrRefusedClearly) {
    TempDir dir;
    // None of a, a/b and a/b/c exists yet, so the run has to create the whole chain and not just
    // the last folder.
    const std::string nested = dir.file("a/b/c");
    EXPECT_EQ(run_game({"--headless", "--data-dir", nested}).exit_code, 0);
    EXPECT_TRUE(std::filesystem::exists(nested + "/settings.sqlite"));

    // A regular file stands where a parent folder is needed, so nothing can be created below it.
    // The option itself is well formed, hence exit code 1 and not the 2 of a bad command line.
    dir.write("plain-file", "x");
    const auto r = run_game({"--headless", "--data-dir", dir.file("plain-file") + "/sub"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.output.find("data folder"), std::string::npos) << r.output;
}

TEST(CommandLine, ScriptDrivesScenesAndDumpsThem) {
    TempDir dir;
    // The menu's set-up dialog loads scene 1 (its pictures a step a frame); its pause table
    // leads back to 0.
    dir.write("s.txt", "frames 2\ntap-text English\nframes 2\ntap-text Close\nframes 2\ntap-text To battle\n"
                       "frames 2\ntap-text Continue\nframes 60\ndump " + dir.file("battle.json") +
                           "\ntap Canvas/Controls/pause\nframes 2\ntap-text Main menu\nframes 3\ndump " +
                           dir.file("back.json") + "\n");
    // Three dumps come out of one run: the script writes battle.json and back.json on the way, and
    // the --dump option writes end.json.
    const auto r = run_game({"--headless", "--data-dir", dir.file("data"), "--script", dir.file("s.txt"),
                             "--dump", dir.file("end.json")});
    // Stops on a failed run, because the checks below read files that such a run may not have
    // written.
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string battle = testing_support::read_text(dir.file("battle.json"));
    const std::string back = testing_support::read_text(dir.file("back.json"));
    EXPECT_NE(battle.find("\"scene\": 1"), std::string::npos) << battle;
    EXPECT_NE(back.find("\"scene\": 0"), std::string::npos) << back;
    EXPECT_NE(back.find("\"path\": \"Logic\""), std::string::npos);
    // Fails if a changed time scale from the paused battle were carried back into scene 0.
    EXPECT_NE(back.find("\"time_scale\": 1"), std::string::npos);
    EXPECT_FALSE(testing_support::read_text(dir.file("end.json")).empty());
}

// A line for one scene runs there and is passed over elsewhere: the same lines send the run
// into battle from the menu and leave a battle alone.
TEST(CommandLine, InSceneLinesRunOnlyInTheirScene) {
    TempDir dir;
    // The two taps on "Nobody" stand where their scene does not match: the first names scene 1
    // while the menu is still up, the last names scene 0 once the battle runs. The lines between
    // them name scene 0 and must run, or the final dump would not show scene 1.
    dir.write("s.txt", "frames 2\ntap-text English\nframes 2\ntap-text Close\nframes 2\n"
                       "in-scene 1 tap-text Nobody\nin-scene 0 tap-text To battle\nin-scene 0 frames 2\n"
                       "in-scene 0 tap-text Continue\nframes 60\nin-scene 0 tap-text Nobody\n");
    const auto r = run_game({"--headless", "--data-dir", dir.file("data"), "--script", dir.file("s.txt"),
                             "--dump", dir.file("end.json")});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(testing_support::read_text(dir.file("end.json")).find("\"scene\": 1"), std::string::npos);
}

}  // namespace
