// The battle HUD, the keyboard pause and the self-hiding arrow on a real headless scene.
#include <gtest/gtest.h>

#include "battle/Fade_arrow.hpp"
#include "battle/Pause.hpp"
#include "battle/Scene_manager.hpp"
#include "battle/Status_bars.hpp"
#include "persistence/settings_keys.hpp"
#include "platform/audio/audio_backend.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/controls.hpp"
#include "support/combat_fixture.hpp"

namespace {

using testing_support::BareFighter;

// The pointers stay null until build() runs the scene's builder, so a test may prepare the store
// first but must call build() before it uses the HUD.
struct Hud {
    testing_support::TestApp app;
    Status_bars* hud = nullptr;
    BareFighter* player = nullptr;
    ew::AudioSource* sound = nullptr;

    void build(Levels level) {
        // Set before the load, because the level decides which of the two panels the HUD shows.
        Scene_manager::levels = level;
        app->register_scene(1, {"battle", [this](ew::Scene& s) {
                                    auto& holder = s.create("HUD");
                                    hud = &holder.add<Status_bars>();
                                    // Makes a child object of the HUD with an image and returns a
                                    // pointer the HUD can keep.
                                    auto bar = [&](const char* name) { return &s.create(name, &holder).add<ew::Image>(); };
                                    hud->player_h_bar = bar("player_h");
                                    hud->player_st_bar = bar("player_st");
                                    hud->enemy_h_bar = bar("enemy_h");
                                    hud->enemy_st_bar = bar("enemy_st");
                                    hud->enemies_show = &s.create("enemies_show", &holder);
                                    hud->score_show = &s.create("score_show", &holder);
                                    // Both counters are named "num" and differ by their parent
                                    // panel, so the panels have to be created first.
                                    hud->enemies_num_txt = &s.create("num", hud->enemies_show.get()).add<ew::Label>();
                                    hud->score_num_txt = &s.create("num", hud->score_show.get()).add<ew::Label>();
                                    sound = &s.create("stamina_sound", &holder).add<ew::AudioSource>();
                                    sound->clip = "sounds/low_stamina.wav";
                                    hud->stamina_sound = sound;
                                    player = &s.create("bone_player").add<BareFighter>();
                                    hud->player = player;
                                }, {}});
        app->load_scene_now(1);
        // One frame lets the new components start, so the tests find a HUD with its panel chosen
        // and its bars filled in.
        app.frames(1);
    }
    // Adds the enemy after the HUD is running, so a test can also look at the bars while there is
    // none.
    BareFighter& enemy() {
        auto& f = app->scene()->create("enemy").add<BareFighter>();
        hud->Set_enemy(f.object());
        return f;
    }
};

TEST(Hud, TheModeShowsOnePanelAndTheCounterWritesIntoIt) {
    // One run for each side of the choice: survival shows the score, and a numbered level shows
    // the count of enemies.
    for (Levels level : {Level_enum::survival, Level_enum::level3}) {
        Hud h;
        h.build(level);
        const bool survival = level == Level_enum::survival;
        EXPECT_EQ(h.hud->score_show->active_self(), survival);
        EXPECT_EQ(h.hud->enemies_show->active_self(), !survival);
        // A negative four-digit number shows that the sign is kept and that no thousands separator
        // is added.
        h.hud->Display_score_data(-1250);
        EXPECT_EQ((survival ? h.hud->score_num_txt : h.hud->enemies_num_txt)->text, "-1250");
        EXPECT_EQ((survival ? h.hud->enemies_num_txt : h.hud->score_num_txt)->text, "");
    }
}

TEST(Hud, BarsAreClampedAndTheEnemyBarsEmptyTheFrameAfterItsDeath) {
    Hud h;
    h.build(Level_enum::level0);
    EXPECT_EQ(h.hud->enemy_h_bar->fill, 0.0f) << "no enemy yet";
    // The bars divide by 100 and clamp to 0..1: -20 gives 0 and 150 gives 1, while the enemy's 40
    // and 25 below give 0.4 and 0.25.
    h.player->health = -20;
    h.player->stamina = 150;
    BareFighter& e = h.enemy();
    e.health = 40;
    e.stamina = 25;
    h.app.frames(1);
    EXPECT_EQ(h.hud->player_h_bar->fill, 0.0f);
    EXPECT_EQ(h.hud->player_st_bar->fill, 1.0f);
    EXPECT_FLOAT_EQ(h.hud->enemy_h_bar->fill, 0.4f);
    EXPECT_FLOAT_EQ(h.hud->enemy_st_bar->fill, 0.25f);

    e.health = 0;
    // The HUD lets go of a dead enemy over two frames: the first still copies its values, health 0
    // and stamina 25, and the second empties both bars.
    e.alive = false;
    h.app.frames(1);
    EXPECT_EQ(h.hud->enemy_h_bar->fill, 0.0f);
    EXPECT_FLOAT_EQ(h.hud->enemy_st_bar->fill, 0.25f) << "the frame of the death still shows its last values";
    h.app.frames(1);
    EXPECT_EQ(h.hud->enemy_st_bar->fill, 0.0f);
    EXPECT_FALSE(h.hud->enemy_shown());
}

TEST(Hud, TheGlowSoundsOncePerDrop) {
    Hud h;
    h.build(Level_enum::survival);
    EXPECT_EQ(h.sound->volume, 1.0f) << "no stored sound volume: full volume";
    auto plays = [&] {
        // Counts play events from this one source, so volume changes and other sounds do not
        // disturb the number.
        int n = 0;
        for (const auto& e : h.app->service<ew::AudioBackend>().history())
            n += e.kind == ew::AudioEvent::Kind::play && e.source == "stamina_sound";
        return n;
    };
    h.hud->Glow_st_bar(true);
    EXPECT_TRUE(h.hud->stamina_glowing);
    EXPECT_EQ(plays(), 1);
    // Asking again while the glow is on must not restart the sound; switching it off is what arms
    // the next one.
    for (int i = 0; i < 5; ++i) h.hud->Glow_st_bar(true);
    EXPECT_EQ(plays(), 1) << "already glowing";
    h.hud->Glow_st_bar(false);
    EXPECT_FALSE(h.hud->stamina_glowing);
    h.hud->Glow_st_bar(true);
    EXPECT_EQ(plays(), 2);
}

TEST(Hud, TheStoredSoundVolumeSetsTheGlowSound) {
    Hud h;
    // Stored before build(), because the HUD takes the volume from the store as the scene starts.
    settings_keys::set(h.app->store(), settings_keys::snd_vol, 0.3f);
    h.build(Level_enum::survival);
    EXPECT_FLOAT_EQ(h.sound->volume, 0.3f);
}

struct PauseStage {
    testing_support::TestApp app;
    Pause* pause = nullptr;
    PauseStage() {
        app->register_scene(1, {"battle", [this](ew::Scene& s) { pause = &s.create("Logic").add<Pause>(); }, {}});
        app->load_scene_now(1);
    }
    // Presses the named keys in one frame and lets them go in the next, so a later call with the
    // same key counts as a new press.
    void keys(std::initializer_list<const char*> names) {
        for (const char* k : names) app->input().queue_key(k, true);
        app.frames(1);
        for (const char* k : names) app->input().queue_key(k, false);
        app.frames(1);
    }
    float scale() { return app->time().time_scale(); }
};

TEST(KeyboardPause, XAndEToggleOneFlag) {
    PauseStage p;
    p.keys({"x"});
    EXPECT_EQ(p.scale(), 0.0f);
    p.keys({"x"});
    EXPECT_EQ(p.scale(), 1.0f);
    p.keys({"e"});
    EXPECT_EQ(p.scale(), 0.0f);
    // The e before left the game paused. Two presses in one frame flip the flag twice, true to
    // false to true, so the scale stays 0.
    p.keys({"x", "e"});
    EXPECT_TRUE(p.pause->pause) << "both in one frame leave the pause as it was";
    EXPECT_EQ(p.scale(), 0.0f);
}

TEST(KeyboardPause, SlowMotionAndPauseSetTheScaleFromTheirOwnFlags) {
    PauseStage p;
    // Each action flips its own flag and sets the scale from that flag alone. From pause (0),
    // Slow_down gives 0.2 with pause still true; Set_pause clears pause and gives 1; the second
    // Slow_down ends slow motion and gives 1 again.
    p.keys({"x"});
    p.pause->Slow_down();
    EXPECT_EQ(p.scale(), 0.2f);
    EXPECT_TRUE(p.pause->pause);
    p.pause->Set_pause();
    EXPECT_EQ(p.scale(), 1.0f);
    p.pause->Slow_down();
    EXPECT_EQ(p.scale(), 1.0f);
}

TEST(FadeArrow, HidesItselfAfterItsTimeInRealTimeEachTimeItIsShown) {
    testing_support::TestApp app;
    ew::SceneObject* arrow = nullptr;
    app->register_scene(1, {"battle", [&](ew::Scene& s) {
                                arrow = &s.create("arrow");
                                arrow->add<Fade_arrow>();
                                // Hidden from the start, so the countdown has to begin when the
                                // arrow is shown and not when it is created.
                                arrow->set_active(false);
                            }, {}});
    app->load_scene_now(1);
    // With game time stopped, only real time can hide the arrow.
    app->time().set_time_scale(0);
    // The second round shows that the timer starts afresh: time left over from the first would
    // hide the arrow before 0.6 s. It must go between 0.6 and 0.8 s.
    for (int round = 0; round < 2; ++round) {
        arrow->set_active(true);
        app.seconds(0.6);
        EXPECT_TRUE(arrow->active_self());
        app.seconds(0.2);
        EXPECT_FALSE(arrow->active_self());
    }
}

}  // namespace
