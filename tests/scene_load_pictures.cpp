// A scene loaded in the background finds every picture of its world rasterised when its first
// frame is drawn, and the load's progress counted that work: the duel, and the battle with the
// arena, the enemy and the equipment that its start chooses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/Scene_manager.hpp"
#include "control/AI.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/app/app.hpp"
#include "platform/app/presenter.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/renderer.hpp"
#include "platform/screen/scene_presenter.hpp"
#include "platform/ui/controls.hpp"
#include "scenes/fighter_template.hpp"
#include "scenes/scenes.hpp"
#include "support/support.hpp"

namespace {

using namespace ew;
using testing_support::TestApp;

constexpr int kLoaded = 5;

struct Loaded {
    int load_frames = 0;          // frames until the load was done
    std::size_t during_load = 0;  // rasterised by the load
    std::size_t first_frame = 0;  // rasterised by the first drawn frame
};

// Loads `def` in the background from an empty scene, runs the new scene's first frame (its
// starts choose what it shows) and draws it.
Loaded load_and_draw(TestApp& app, SceneDef def) {
    app->register_scene(0, {"empty", [](Scene&) {}, {}});
    app->register_scene(kLoaded, std::move(def));
    app->load_scene_now(0);
    Renderer& r = *app->presenter()->renderer();
    Loaded out;
    const std::size_t before_load = r.rasterised();
    auto load = app->load_scene_async(kLoaded);
    std::vector<float> progress;
    while (!load->done && progress.size() < 500) {
        app.frames(1);
        progress.push_back(load->progress);
    }
    EXPECT_TRUE(load->done);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    out.load_frames = static_cast<int>(progress.size());
    out.during_load = r.rasterised() - before_load;
    app.frames(1);
    EXPECT_EQ(app->active_scene_index(), kLoaded);
    const std::size_t before = r.rasterised();
    draw_scene(r, app->scene());
    r.end_frame();
    out.first_frame = r.rasterised() - before;
    return out;
}

TEST(SceneLoadPictures, TheDuelsFirstFrameRasterisesNothing) {
    TestApp app;
    const Loaded l = load_and_draw(app, scenes::duel_scene());
    EXPECT_EQ(l.first_frame, 0u);
    // Ten arena strips, the column, the fighters' parts and kits; a strip fills a frame's share,
    // the small pictures share frames.
    EXPECT_GE(l.during_load, 10u + 1 + 2 * 6);
    EXPECT_GE(l.load_frames, 10);
    EXPECT_LT(l.load_frames, static_cast<int>(l.during_load));
}

// Every kind of level, some with the arena and enemy drawn at random, for a few seeds: what the
// load foresaw is what the battle's start chose. The interface too, on screens from 4:3 to 21:9
// (its canvas scales with the shorter fit).
TEST(SceneLoadPictures, TheBattlesFirstFrameRasterisesNothing) {
    struct Case {
        Levels level;
        bool tutorial;
        std::uint64_t seed;
        int width = 1280, height = 720;
    };
    const Case cases[] = {
        {Level_enum::survival, false, 1}, {Level_enum::survival, false, 2, 1024, 768},
        {Level_enum::survival, false, 3, 2520, 1080}, {Level_enum::level1, false, 4},
        {Level_enum::level1, false, 5, 800, 480},     {Level_enum::level3, false, 6},
        {Level_enum::level5, false, 7},               {Level_enum::level4, true, 8},
        {Level_enum::level4, true, 9, 1024, 768},
    };
    for (const Case& c : cases) {
        AppOptions options;
        options.width = c.width;
        options.height = c.height;
        TestApp app(options);
        Scene_manager::levels = c.level;
        transfer_items::tutorial = c.tutorial;
        // The human fighter's kit, as the shop left it.
        transfer_items::sword_trans = 5;
        transfer_items::dagger_trans = 4;
        transfer_items::armor_trans = 3;
        transfer_items::helmet_trans = 2;
        app->random().seed(c.seed);
        const Loaded l = load_and_draw(app, scenes::battle_scene());
        const int terrain = app->scene()->find("Logic")->get<Scene_manager>().terrain_type;
        EXPECT_EQ(l.first_frame, 0u) << "level " << static_cast<int>(c.level) << ", seed " << c.seed << ", arena " << terrain << ", screen "
                                    << c.width << "x" << c.height;
        EXPECT_GE(l.during_load, 3u + 2 * 6 + 4) << "the arena, the columns, both fighters and the kit";
        EXPECT_GT(l.load_frames, 1) << "spread over frames";
    }
}

// What the interface shows later (the pause and win tables, the tutorial with its arrows, the
// healing cross, the low-stamina glow) was rasterised by the load too.
TEST(SceneLoadPictures, TheBattlesLaterTablesAndIconsAreReady) {
    TestApp app;
    load_and_draw(app, scenes::battle_scene());
    Scene& s = *app->scene();
    for (const char* path : {"Canvas/pause_tbl", "Canvas/win_tbl", "Canvas/tutorial_tables", "Canvas/HUD/healing cross"}) {
        SceneObject* o = s.find_any(path);
        ASSERT_NE(o, nullptr) << path;
        o->set_active(true);
    }
    SceneObject* glow = s.find_any("Canvas/HUD/player stamina/glow");
    ASSERT_NE(glow, nullptr);
    glow->get<Image>().color.a = 1;
    Renderer& r = *app->presenter()->renderer();
    const std::size_t before = r.rasterised();
    draw_scene(r, app->scene());
    r.end_frame();
    EXPECT_EQ(r.rasterised() - before, 0u);
}

// A later enemy's kit is rasterised while its spawn waits: the frame that brings it, drawn,
// rasterises nothing. Level 1's second enemy comes from a stronger tier than the first.
TEST(SceneLoadPictures, ALaterEnemysSpawnFrameRasterisesNothing) {
    for (std::uint64_t seed : {1, 2, 3}) {
        TestApp app;
        Scene_manager::levels = Level_enum::level1;
        app->random().seed(seed);
        load_and_draw(app, scenes::battle_scene());
        Scene_manager& man = app->scene()->find("Logic")->get<Scene_manager>();
        Renderer& r = *app->presenter()->renderer();
        AI* first = man.enemy_fighter();
        ASSERT_NE(first, nullptr);
        auto kit_of = [](const AI& ai) {
            std::vector<std::string> paths;
            for (const ScenePicture& p : scenes::kit_pictures({ai.sword_num, ai.dagger_num, ai.armor_num, ai.helmet_num}))
                paths.push_back(p.path);
            return paths;
        };
        const std::vector<std::string> first_kit = kit_of(*first);
        first->health = 0;
        first->Die();
        // The body goes first, then the next enemy comes.
        bool gone = false;
        AI* next = nullptr;
        std::size_t spawn_frame = 0;
        for (int frame = 0; frame < 600 && !next; ++frame) {
            const std::size_t before = r.rasterised();
            app.frames(1);
            draw_scene(r, app->scene());
            r.end_frame();
            AI* now = man.enemy_fighter();
            if (gone && now) {
                next = now;
                spawn_frame = r.rasterised() - before;
            }
            gone = gone || !now;
        }
        ASSERT_NE(next, nullptr) << "seed " << seed;
        const std::vector<std::string> next_kit = kit_of(*next);
        EXPECT_TRUE(std::any_of(next_kit.begin(), next_kit.end(), [&](const std::string& p) {
            return std::find(first_kit.begin(), first_kit.end(), p) == first_kit.end();
        })) << "seed " << seed << ": the second enemy wears something the first did not";
        EXPECT_EQ(spawn_frame, 0u) << "seed " << seed;
    }
}

}  // namespace
