// The game killed (SIGKILL) at random moments of a survival run played by the bot, again and
// again on one data folder: after every kill the store and the counters file open as they are,
// and what they hold is one moment's (a run's keys all from the same kill). The long loop:
// EDGEWISE_KILLS=500 ctest -R CrashSafety.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "persistence/settings_keys.hpp"
#include "platform/core/xml.hpp"
#include "platform/store/settings_store.hpp"
#include "support/support.hpp"

namespace {

// Starts the game, lets it run for `ms`, kills it. False when it ended on its own first.
bool run_and_kill(const std::string& data_dir, int ms, unsigned seed) {
    const std::string seed_text = std::to_string(seed);
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(EDGEWISE_EXE, EDGEWISE_EXE, "--headless", "--data-dir", data_dir.c_str(), "--battle", "survival",
              "--difficulty", "0", "--autoplay", "sharp", "--seed", seed_text.c_str(), "--frames", "2000000",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    const bool killed = kill(child, SIGKILL) == 0;
    int status = 0;
    waitpid(child, &status, 0);
    return killed && WIFSIGNALED(status);
}

TEST(CrashSafety, KilledAtRandomMomentsTheStoreAndCountersHoldOneMoment) {
    namespace keys = settings_keys;
    testing_support::TempDir dir;
    const char* env = std::getenv("EDGEWISE_KILLS");
    const int kills = env ? std::atoi(env) : 12;
    std::mt19937 random(2126);
    std::uniform_int_distribution<int> moment_ms(50, 800);
    int most_kills = 0;  // a death ends the run and clears its keys, so the last may be none
    for (int i = 0; i < kills; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        ASSERT_TRUE(run_and_kill(dir.path(), moment_ms(random), static_cast<unsigned>(i)));
        // Nothing was moved aside as unusable: the store opens as it is.
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            ASSERT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
        ew::SettingsStore store;
        std::string err;
        ASSERT_TRUE(store.open(dir.file("settings.sqlite"), &err)) << err;
        const int score = keys::get(store, keys::cur_score);
        const int bodies = keys::get(store, keys::body_cnt);
        const int best = keys::get(store, keys::high_score);
        EXPECT_GE(best, score) << "the best score is written with the kill that beats it";
        EXPECT_EQ(score > 0, bodies > 0) << "score " << score << ", kills " << bodies;
        EXPECT_GE(bodies, 0);
        if (keys::has(store, keys::cur_health)) {
            const float health = keys::get(store, keys::cur_health);
            EXPECT_GT(health, 0.0f);
            EXPECT_LE(health, 100.0f);
        }
        if (bodies > 0) {
            EXPECT_GE(keys::get(store, keys::gold), 1) << "each kill paid gold";
        }
        const auto counters = testing_support::read_text(dir.file("Data.xml"));
        if (!counters.empty()) {
            std::string why;
            EXPECT_TRUE(ew::xml::parse(counters, &why)) << why;
        }
        most_kills = std::max(most_kills, bodies);
    }
    EXPECT_GT(most_kills, 0) << "some kills were made and kept";
}

}  // namespace
