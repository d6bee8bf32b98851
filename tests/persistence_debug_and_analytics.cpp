// The debug component's key deletion and the analytics start-up over the local service.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "persistence/Analytics_start.hpp"
#include "persistence/settings_keys.hpp"
#include "persistence/test.hpp"
#include "platform/app/analytics.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/store/settings_store.hpp"
#include "support/support.hpp"

using namespace ew;
namespace keys = settings_keys;

namespace {

TEST(DebugKeys, DeleteKeyForgetsTheNoticeOnlyAndDeleteAllClearsTheStore) {
    testing_support::TestApp app;
    app->register_scene(0, {"start", [](Scene& s) { s.create("Debug").add<test>(); }, {}});
    app->load_scene_now(0);
    auto& s = app->store();
    keys::set(s, keys::warning, keys::warning_shown);
    s.set_int(keys::rate, 1);
    keys::set(s, keys::gold, 300);
    keys::set(s, keys::lang, 2);
    auto& debug = app->scene()->find("Debug")->get<test>();

    debug.Delete_key();
    EXPECT_FALSE(keys::has(s, keys::warning));
    EXPECT_FALSE(s.has(keys::rate));
    EXPECT_EQ(keys::get(s, keys::gold), 300);
    debug.Delete_key();  // nothing left to delete: no harm

    debug.DeleteAllKeys();
    EXPECT_FALSE(keys::has(s, keys::gold));
    EXPECT_FALSE(keys::has(s, keys::lang));
}

struct AnalyticsStart : ::testing::Test {
    testing_support::TestApp app;
    void start_scene() {
        app->register_scene(0, {"start", [](Scene& s) { s.create("Analytics").add<Analytics_start>(); }, {}});
        app->load_scene_now(0);
        // The check completes on another thread, at a wall-clock moment: give it frames until it
        // has been taken up (or a generous while has passed).
        for (int i = 0; i < 5000 && !service_done(); ++i) {
            app.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool service_done() {
        return logging::tail_contains("analytics ready") || logging::tail_contains("analytics dependencies");
    }
};

TEST_F(AnalyticsStart, StartsTheServiceWhenItsDependenciesAreThere) {
    start_scene();
    auto& service = app->service<Analytics>();
    EXPECT_TRUE(service.collection_enabled());
    EXPECT_TRUE(service.started());
    EXPECT_TRUE(logging::tail_contains("analytics ready"));
}

TEST_F(AnalyticsStart, LogsTheStatusWhenTheyAreNot) {
    app->service<Analytics>().dependency_status = DependencyStatus::unavailable_missing;
    start_scene();
    auto& service = app->service<Analytics>();
    EXPECT_TRUE(service.collection_enabled());  // switched on before the answer is looked at
    EXPECT_FALSE(service.started());
    EXPECT_TRUE(logging::tail_contains("analytics dependencies not resolved: unavailable (missing)"));
    EXPECT_FALSE(logging::tail_contains("analytics ready"));
}

}  // namespace
