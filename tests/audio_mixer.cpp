// Audio sources over the real mixer, on SDL's dummy sound device.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/audio/audio_backend.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/statics.hpp"
#include "support/support.hpp"

using namespace ew;

namespace {

// Writes the low byte first, as RIFF stores its numbers. The masks drop whatever lies above bit
// 15, so put32 can pass its upper half without trimming it.
void put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}
std::string wav(double seconds) {
    const int rate = 22050;
    // The cut to whole samples comes before the doubling, so the data ends on a full 2-byte
    // sample: 0.05 s gives 1102.5, cut to 1102 samples and 2204 bytes.
    const std::uint32_t data = static_cast<std::uint32_t>(seconds * rate) * 2;
    std::string s = "RIFF";
    // The RIFF size counts the bytes after this field: 4 for "WAVE", 24 for the "fmt " chunk and 8
    // for the "data" header make 36, then the samples.
    put32(s, 36 + data);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, 1);
    put32(s, rate);
    put32(s, rate * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, data);
    return s + std::string(data, '\0');
}

// The single mixer channel that is playing, or -1.
int playing_channel() {
    int found = -1;
    for (int ch = 0; ch < AudioBackend::kChannels; ++ch)
        if (Mix_Playing(ch)) {
            // Two sounds at once give -2, which fails both the checks for a channel (at least 0)
            // and those for silence (exactly -1).
            if (found >= 0) return -2;
            found = ch;
        }
    return found;
}

// The mixer plays in real time on its own, so the condition is polled every 5 ms. It is tested
// before the deadline, so one that already holds returns true without sleeping.
template <class F>
bool within_seconds(double s, F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(s);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

struct MixerFixture : ::testing::Test {
    testing_support::TempDir dir;
    std::unique_ptr<App> app;

    void SetUp() override {
#ifdef __EMSCRIPTEN__
        // The skip leaves SetUp here, so app stays null; TearDown still runs, and resetting an
        // empty pointer does nothing.
        GTEST_SKIP() << "the browser's engine has its own sound device, not SDL's dummy one";
#endif
        // Windowed run on SDL's dummy devices: nothing opens on the desk, nothing is heard.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // SDL reads both variables when it starts its video and audio, so they must be set before
        // app->init. The last argument replaces a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        statics::reset_all();
        logging::set_echo(false);
        logging::clear_tail();
        std::filesystem::create_directories(dir.file("assets/sounds"));
        dir.write("assets/sounds/blip.wav", wav(0.05));
        dir.write("assets/sounds/long.wav", wav(2.0));
        AppOptions o;
        o.headless = false;
        o.data_dir = dir.file("data");
        o.assets_dir = dir.file("assets");
        o.seed_given = true;
        app = std::make_unique<App>(o);
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test works on an app
        // that did not start.
        ASSERT_TRUE(app->init(&error)) << error;
        app->register_scene(0, {"audio", [](Scene& s) { s.create("Holder"); }, {}});
        app->load_scene_now(0);
    }
    void TearDown() override { app.reset(); }

    AudioSource& source(const std::string& name, const std::string& clip, float volume = 1.0f, bool loop = false) {
        auto& src = app->scene()->create(name).add<AudioSource>();
        src.clip = clip;
        src.volume = volume;
        src.loop = loop;
        return src;
    }
};

TEST_F(MixerFixture, ChannelVolumeFollowsTheSourceAndStopHaltsIt) {
    AudioSource& music = source("Music", "sounds/long.wav", 0.5f, true);
    music.play();
    // The checks below ask SDL_mixer itself, which needs an open device; without one the test
    // counts as skipped, not failed.
    if (!app->service<AudioBackend>().device_open()) GTEST_SKIP() << "no dummy sound device here";
    const int ch = playing_channel();
    ASSERT_GE(ch, 0);
    // A volume of -1 asks for the current one without changing it. MIX_MAX_VOLUME is 128, so 0.5
    // shows as 64.
    EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME / 2);
    music.set_volume(0.25f);
    EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME / 4);
    music.set_volume(3.0f);
    EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME);
    EXPECT_TRUE(music.is_playing());
    music.stop();
    EXPECT_FALSE(music.is_playing());
    EXPECT_EQ(playing_channel(), -1);
    EXPECT_EQ(app->service<AudioBackend>().history().back().kind, AudioEvent::Kind::stop);
}

TEST_F(MixerFixture, AFinishedSoundDoesNotClaimTheNextSoundOnItsChannel) {
    AudioSource& blip = source("Blip", "sounds/blip.wav", 0.6f);
    blip.play();
    if (!app->service<AudioBackend>().device_open()) GTEST_SKIP() << "no dummy sound device here";
    // The blip lasts 0.05 s; the 3 s limit is slack for a slow machine.
    ASSERT_TRUE(within_seconds(3.0, [&] { return !blip.is_playing(); }));

    AudioSource& music = source("Music", "sounds/long.wav", 0.3f, true);
    music.play();
    const int ch = playing_channel();
    ASSERT_GE(ch, 0);
    EXPECT_FALSE(blip.is_playing());
    // These late calls come from a source whose sound has ended. If it still held its old channel,
    // they would raise the music to full volume and then halt it.
    blip.set_volume(1.0f);
    blip.stop();
    EXPECT_TRUE(music.is_playing());
    // The volume is rounded to the nearest step: 0.3 * 128 + 0.5 = 38.9, cut to 38. A reading of
    // 128 would mean the blip's set_volume reached the music.
    EXPECT_EQ(Mix_Volume(ch, -1), static_cast<int>(0.3f * MIX_MAX_VOLUME + 0.5f));

    // Removing the object stops its sound.
    music.object().destroy();
    app->step_frame(0.016f);
    EXPECT_EQ(playing_channel(), -1);
}

}  // namespace
