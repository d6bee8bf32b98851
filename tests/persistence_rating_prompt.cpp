// The rating prompt over several runs of the game on one data folder: when it shows, that it
// shows at most once a run, and what each answer leaves in the counters file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "persistence/Rate_game.hpp"
#include "persistence/Time_saver.hpp"
#include "persistence/links.hpp"
#include "platform/core/files.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/statics.hpp"
#include "platform/core/xml.hpp"
#include "support/support.hpp"

using namespace ew;

namespace {

// Runs of the game are played out by resetting the statics and loading the start scene, while
// Data.xml carries the counters from one run to the next. Battles add to r_t through Time_saver,
// and Rate_game decides in the start scene whether to show its table by comparing r_t with the
// limit and looking at rated. Tests check the table, the opened addresses and the file, not the
// statics. Counters written by hand must be in place before new_run(), since a run reads them
// once.
struct RatingPrompt : ::testing::Test {
    testing_support::TestApp app;

    void SetUp() override {
        // Start scene: the prompt's table (hidden) and the object with the counters and the prompt.
        app->register_scene(0, {"start",
                                [](Scene& s) {
                                    SceneObject& table = s.create("RateTable");
                                    table.set_active(false);
                                    SceneObject& rating = s.create("Rating");
                                    rating.add<Time_saver>();
                                    rating.add<Rate_game>().rate_tbl = table;
                                },
                                {}});
        // Battle scene: the counters on "Logic", where the defeated enemy's sequence counts.
        app->register_scene(1, {"battle", [](Scene& s) { s.create("Logic").add<Time_saver>(); }, {}});
    }
    // A new application run: the statics start over, the data folder stays; start scene first.
    void new_run() {
        statics::reset_all();
        // Cleared so that a test can count the addresses opened in this run alone.
        app->opened_urls.clear();
        app->load_scene_now(0);
        // The new scene gets a frame to run before a test looks at the table.
        app.frames(1);
    }
    void to_start_scene() {
        app->load_scene_now(0);
        app.frames(1);
    }
    void battle_defeating(int enemies) {
        app->load_scene_now(1);
        auto& saver = app->scene()->find("Logic")->get<Time_saver>();
        // Each call counts one enemy and saves. The battle scene stays loaded afterwards, so a
        // test must return to the start scene before it asks shown() or prompt().
        for (int i = 0; i < enemies; ++i) saver.Add_r_t();
    }
    // The table is inactive for much of the time, so it is looked up with find_any, which finds it
    // in that state too.
    bool shown() { return app->scene()->find_any("RateTable")->active_self(); }
    Rate_game& prompt() { return app->scene()->find("Rating")->get<Rate_game>(); }
    std::string file_value(const std::string& name) {
        const auto doc = xml::parse(testing_support::read_text(app->data().path_of("Data.xml")));
        if (!doc) return "(no file)";
        std::string out = "(absent)";
        xml::walk(*doc, [&](const xml::Element& e) {
            // No early exit: if the name occurs twice the last one wins, the same rule the game's
            // own reading follows.
            if (e.name == name) out = e.attribute("value").value_or("");
        });
        return out;
    }
    // rated is text so that a test can write a spelling the game itself does not, such as "true".
    void write_counters(int r_t, const char* rated, int limit) {
        std::ofstream(app->data().path_of("Data.xml")) << "<GameSettings><a_t value=\"0\"/><r_t value=\"" << r_t
                                                       << "\"/><rated value=\"" << rated << "\"/><rate_limit value=\""
                                                       << limit << "\"/></GameSettings>";
    }
};

TEST_F(RatingPrompt, FreshInstallShowsNothingAndWritesNoFile) {
    new_run();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(app->data().exists("Data.xml"));
}

TEST_F(RatingPrompt, TheEleventhEnemyAcrossRunsBringsThePromptAtTheNextRunsFirstStart) {
    new_run();
    battle_defeating(6);
    to_start_scene();
    EXPECT_FALSE(shown());

    new_run();
    // Six from the first run and five from this one reach the default limit of 11.
    battle_defeating(5);
    EXPECT_EQ(file_value("r_t"), "11");
    to_start_scene();  // the prompt was already considered in this run
    EXPECT_FALSE(shown());

    new_run();
    EXPECT_TRUE(shown());
    to_start_scene();  // left unanswered: not shown again in this run
    EXPECT_FALSE(shown());
}

TEST_F(RatingPrompt, EachAnswerHidesTheTableAndLeavesItsTraceInTheFile) {
    struct Case {
        const char* answer;
        // A pointer to member lets one test body give all three answers.
        void (Rate_game::*act)();
        const char* r_t;
        const char* rated;
        const char* limit;
        bool opens_store;
    };
    // Later starts the count over at 0 with a limit of 30 and leaves rated False. The other two
    // keep the count and limit and set rated to True; they differ only in opening the store page.
    const Case cases[] = {
        {"later", &Rate_game::Later, "0", "False", "30", false},
        {"rate", &Rate_game::Rate, "11", "True", "11", true},
        {"never", &Rate_game::Never, "11", "True", "11", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        write_counters(11, "False", 11);
        new_run();
        // An answer means something only while the table is up, so the test stops here if it is
        // not.
        ASSERT_TRUE(shown());
        (prompt().*c.act)();
        EXPECT_FALSE(shown());
        EXPECT_EQ(file_value("r_t"), c.r_t);
        EXPECT_EQ(file_value("rated"), c.rated);
        EXPECT_EQ(file_value("rate_limit"), c.limit);
        if (c.opens_store) {
            ASSERT_EQ(app->opened_urls.size(), 1u);
            EXPECT_EQ(app->opened_urls[0], links::store_page());
        } else {
            EXPECT_TRUE(app->opened_urls.empty());
        }
        to_start_scene();
        EXPECT_FALSE(shown());
    }
}

TEST_F(RatingPrompt, RateAndNeverEndItForGood) {
    for (auto act : {&Rate_game::Rate, &Rate_game::Never}) {
        write_counters(11, "False", 11);
        new_run();
        (prompt().*act)();
        // This takes r_t to 111, far over the limit of 11, so only rated can be what keeps the
        // table hidden.
        battle_defeating(100);
        new_run();
        EXPECT_FALSE(shown());
    }
}

TEST_F(RatingPrompt, LaterAsksAgainOnceThirtyMoreEnemiesFall) {
    write_counters(11, "False", 11);
    new_run();
    prompt().Later();
    new_run();
    EXPECT_FALSE(shown());
    // After Later the count runs from 0 towards 30: 29 is still too few, and the one added below
    // reaches 30, which is enough.
    battle_defeating(29);
    new_run();
    EXPECT_FALSE(shown());
    battle_defeating(1);
    new_run();
    EXPECT_TRUE(shown());
}

TEST_F(RatingPrompt, ALowerCaseTrueMeansAlreadyAnswered) {
    // A count of 50 is well over the limit, so only the word "true" can hide the table.
    write_counters(50, "true", 11);
    new_run();
    EXPECT_FALSE(shown());
}

TEST_F(RatingPrompt, ABadLimitInTheFileFallsBackToEleven) {
    write_counters(11, "False", 0);
    new_run();
    EXPECT_TRUE(shown());
    // Had -3 been used as the limit, a count of 10 would bring the table up; measured against 11
    // it does not.
    write_counters(10, "False", -3);
    new_run();
    EXPECT_FALSE(shown());
}

TEST(Links, StorePagesAreBuiltFromTheApplicationsIdentifier) {
    EXPECT_EQ(links::store_page(), std::string(links::store_page_prefix) + App::kIdentifier);
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix.
    EXPECT_EQ(links::developer_page().rfind("https://", 0), 0u);
    EXPECT_NE(links::store_page(), links::developer_page());
}

}  // namespace
