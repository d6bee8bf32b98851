// The user-interface script commands, run by the real executable on the gallery scene.
#include <gtest/gtest.h>

#include "support/support.hpp"

namespace {

using testing_support::read_text;
using testing_support::run_game;
using testing_support::TempDir;

// result carries the exit code and the output of the run, dump the text of the file written
// through --dump.
struct GalleryRun {
    testing_support::RunResult result;
    std::string dump;
};

// The script, the data directory and the dump all sit in dir, which the caller owns, so a test can
// also read files its script dumped there. Tests assert the exit code before they look into the
// dump, so that a failed run shows its own output.
GalleryRun run_gallery(TempDir& dir, const std::string& script, const std::string& size = "1280x720") {
    dir.write("s.txt", script);
    GalleryRun r;
    r.result = run_game({"--headless", "--data-dir", dir.file("data"), "--scene", "gallery", "--size", size,
                         "--script", dir.file("s.txt"), "--dump", dir.file("d.json")});
    r.dump = read_text(dir.file("d.json"));
    return r;
}

// Plain substring search: the dump is not parsed, so the expected text must match its key order
// and spacing, and a match does not tell which object it came from.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(UiScript, TapTextTapsTheControlShowingTheWords) {
    TempDir dir;
    // "Play" is a label on a button; "Personal ads" a label beside a toggle's box; "Deutsch" an
    // option of the language list once it is open.
    const GalleryRun r = run_gallery(dir, "frames 1\ntap-text Play\ntap-text Personal ads\ntap-text English\n"
                                   "tap-text Deutsch\nframes 1\n");
    ASSERT_EQ(r.result.exit_code, 0) << r.result.output;
    EXPECT_TRUE(has(r.dump, "\"clicks\": 1, \"presses\": 1, \"releases\": 1, \"toggles\": 1")) << r.dump;
    // Tapping English, the caption, opens the list and Deutsch picks from it, which together make
    // one selection.
    EXPECT_TRUE(has(r.dump, "\"selections\": 1")) << r.dump;
    EXPECT_TRUE(has(r.dump, "\"caption\": \"Deutsch\", \"open\": false")) << r.dump;
    EXPECT_TRUE(has(r.dump, "\"text\": \"Language Deutsch\"")) << r.dump;  // the status label
}

TEST(UiScript, PressHoldsUntilReleaseAndTheDumpShowsIt) {
    TempDir dir;
    // The button is pressed by its full path and released by its bare name; both reach the same
    // object. The dump command writes the state in the middle of the hold, while --dump covers the
    // end.
    const GalleryRun r = run_gallery(dir, "press Canvas/Left/Play\nframes 3\ndump " + dir.file("held.json") +
                                       "\nrelease Play\nslide Volume/Slider 0.25\nselect Language 6\ntap Ads\nframes 1\n");
    ASSERT_EQ(r.result.exit_code, 0) << r.result.output;
    const std::string held = read_text(dir.file("held.json"));
    EXPECT_TRUE(has(held, "\"pressed\": true")) << held;
    EXPECT_TRUE(has(held, "\"presses\": 1, \"releases\": 0")) << held;
    EXPECT_TRUE(has(r.dump, "\"clicks\": 1, \"presses\": 1, \"releases\": 1, \"toggles\": 1, \"slides\": 1, "
                            "\"selections\": 1")) << r.dump;
    EXPECT_TRUE(has(r.dump, "\"value\": 0.25")) << r.dump;
    // Options count from 0, so 6 is the seventh language.
    EXPECT_TRUE(has(r.dump, "\"caption\": \"Polski\"")) << r.dump;
    EXPECT_TRUE(has(r.dump, "\"text\": \"Ads off\"")) << r.dump;
}

TEST(UiScript, TouchDragsTheCardList) {
    TempDir dir;
    // At the reference size a pixel is a canvas unit: a drag of 300 pixels up scrolls 300.
    const GalleryRun r = run_gallery(dir, "touch down 3 1450 500\nframes 1\ntouch move 3 1450 200\nframes 1\n"
                                   "touch up 3 1450 200\nframes 1\n", "1920x1080");
    ASSERT_EQ(r.result.exit_code, 0) << r.result.output;
    // The finger goes from 500 to 200, which is 300. At the default 1280x720 a pixel would be 1.5
    // canvas units and the same drag would scroll 450.
    EXPECT_TRUE(has(r.dump, "\"scroll\": 300")) << r.dump;
    EXPECT_TRUE(has(r.dump, "\"clicks\": 0")) << r.dump;
}

// The focus starts on Play; one step down and a press reach Shop, by keys or by the pad's names.
TEST(UiScript, KeysAndPadNamesMoveTheFocusAndPress) {
    for (const char* script : {"key tap down\nkey tap return\nframes 1\n", "key tap pad_down\nkey tap pad_a\nframes 1\n"}) {
        // A fresh directory per script keeps data saved by one run out of the next.
        TempDir dir;
        const GalleryRun r = run_gallery(dir, script);
        ASSERT_EQ(r.result.exit_code, 0) << script << r.result.output;
        EXPECT_TRUE(has(r.dump, "\"last\": \"Shop clicked\"")) << script << r.dump;
    }
}

TEST(UiScript, LinesThatCannotBeCarriedOutStopTheRunNamingThem) {
    struct Case {
        std::string script;
        // Searched for as a part of the output, so a case may leave out the "script line N:"
        // prefix.
        std::string message;
    };
    // The index limit is tried just outside: Language has nine options, 0 to 8, so 9 is the first
    // one refused.
    const std::vector<Case> cases = {
        {"tap-text Nobody\n", "script line 1: no visible control shows 'Nobody'"},
        {"frames 1\ntap-text Covered\n", "script line 2: the control showing 'Covered' is covered by Canvas/Cover"},
        {"tap-text Locked\n", "script line 1: no control showing 'Locked' can be tapped now"},
        {"press Locked\n", "'Locked' cannot be pressed now"},
        {"press Gallery\n", "no object named 'Gallery'"},
        {"press Title\n", "'Title' is not a button"},
        {"release Play\n", "'Play' was not pressed by the script"},
        {"select Language 9\n", "'Language' has options 0 to 8, got '9'"},
        {"slide Volume/Slider 1.5\n", "'slide' wants a value from 0 to 1, got '1.5'"},
        {"slide Progress 0.5\n", "'Progress' cannot be moved now"},
        {"touch press 1 2 3\n", "'touch' wants down, move or up"},
        {"touch down 1 x 3\n", "'touch' wants X and Y"},
        {"tap\n", "'tap' wants: tap NAME"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const GalleryRun r = run_gallery(dir, c.script);
        EXPECT_EQ(r.result.exit_code, 2) << c.script << r.result.output;
        EXPECT_TRUE(has(r.result.output, c.message)) << c.script << r.result.output;
    }
}

}  // namespace
