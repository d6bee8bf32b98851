// Audio sources over the silent backend: what played, how long it plays, bad clips, volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "platform/audio/audio_backend.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_object.hpp"
#include "support/support.hpp"

using namespace ew;
using Kind = AudioEvent::Kind;

namespace {

void put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
}
// The lower half goes first, so the four bytes end up in little-endian order: 8000 (0x1f40)
// becomes 40 1f 00 00.
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

// A PCM WAV of silence; extra_chunk goes between "fmt " and "data" as some editors write it.
std::string wav(double seconds, int rate = 8000, int channels = 1, int bits = 8, std::string extra_chunk = {},
                std::uint32_t* data_size_field = nullptr) {
    // Bytes of one sample across the channels: stereo 16-bit gives 2 * 16 / 8 = 4. Multiplying by
    // it keeps the data a whole number of blocks.
    const std::uint32_t block = channels * bits / 8;
    // Rounding keeps a product such as 0.3 * 8000 from losing a sample to floating point. One
    // sample at 8000 Hz is 0.000125 s, far above the 1e-6 tolerance in ClipLength.
    const std::uint32_t data = static_cast<std::uint32_t>(std::lround(seconds * rate)) * block;
    std::string s = "RIFF";
    put32(s, static_cast<std::uint32_t>(36 + extra_chunk.size() + data));
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, channels);
    put32(s, rate);
    put32(s, rate * block);
    put16(s, block);
    put16(s, bits);
    s += extra_chunk;
    s += "data";
    // The size field can be made to disagree with the bytes that follow, to imitate a writer that
    // left it open.
    put32(s, data_size_field ? *data_size_field : data);
    // 8-bit WAV samples are unsigned with their middle at 0x80, while 16-bit ones are signed, so
    // silence is a different byte in the two formats.
    s.append(data, bits == 8 ? '\x80' : '\0');
    return s;
}

// Packaged assets in a temp folder and a headless app over them.
struct AudioFixture : ::testing::Test {
    // Declared before app, so it is destroyed after it and the folder outlives the app that reads
    // from it.
    testing_support::TempDir assets;
    std::unique_ptr<testing_support::TestApp> app;

    void SetUp() override {
        std::filesystem::create_directories(assets.file("sounds"));
        assets.write("sounds/half.wav", wav(0.5));
        assets.write("sounds/loop.wav", wav(0.25, 22050, 2, 16));
        assets.write("sounds/noise.wav", "this is no sound file");
        AppOptions o;
        o.assets_dir = assets.path();
        app = std::make_unique<testing_support::TestApp>(o);
        (*app)->register_scene(0, {"audio", [](Scene& s) { s.create("Holder"); }, {}});
        (*app)->register_scene(1, {"other", [](Scene& s) { s.create("Elsewhere"); }, {}});
        (*app)->load_scene_now(0);
    }
    // Fills the fields directly and does not play, so a test can build several sources and choose
    // when each starts. The scene owns the object; the reference is good while that object lives.
    AudioSource& source(const std::string& name, const std::string& clip, float volume = 1.0f, bool loop = false) {
        auto& src = (*app)->scene()->create(name).add<AudioSource>();
        src.clip = clip;
        src.volume = volume;
        src.loop = loop;
        return src;
    }
    AudioBackend& backend() { return (*app)->service<AudioBackend>(); }
    const std::vector<AudioEvent>& history() { return backend().history(); }
};

TEST_F(AudioFixture, SilentBackendRecordsPlayVolumeAndStop) {
    AudioSource& music = source("Music", "sounds/loop.wav", 0.4f, true);
    AudioSource& click = source("ButtonSound", "sounds/half.wav", 0.8f);
    app->frames(2);
    music.play();
    // These frames separate the two plays, so the second event must carry a later frame number and
    // a later real time than the first.
    app->frames(3);
    click.play();
    music.set_volume(0.7f);
    music.stop();
    music.stop();  // nothing left to stop: not recorded again
    EXPECT_TRUE(backend().silent());

    const auto& h = history();
    // Two plays, one volume change and one stop make four; the second stop adds nothing. The
    // assert is fatal because the lines below index the list.
    ASSERT_EQ(h.size(), 4u);
    EXPECT_EQ(h[0].kind, Kind::play);
    EXPECT_EQ(h[0].clip, "sounds/loop.wav");
    EXPECT_FLOAT_EQ(h[0].volume, 0.4f);
    EXPECT_TRUE(h[0].loop);
    EXPECT_EQ(h[0].source, "Music");
    EXPECT_EQ(h[1].kind, Kind::play);
    EXPECT_EQ(h[1].source, "ButtonSound");
    EXPECT_FALSE(h[1].loop);
    EXPECT_GT(h[1].frame, h[0].frame);
    EXPECT_GT(h[1].real_time, h[0].real_time);
    EXPECT_EQ(h[2].kind, Kind::volume);
    EXPECT_FLOAT_EQ(h[2].volume, 0.7f);
    EXPECT_EQ(h[3].kind, Kind::stop);
    EXPECT_EQ(h[3].clip, "sounds/loop.wav");
    EXPECT_TRUE(click.is_playing());  // stopping one source leaves the other alone
}

TEST_F(AudioFixture, IsPlayingLastsTheClipLengthInRealTimeAndLoopsUntilStopped) {
    AudioSource& once = source("Once", "sounds/half.wav");
    AudioSource& loop = source("Loop", "sounds/loop.wav", 1.0f, true);
    EXPECT_FALSE(once.is_playing());
    once.play();
    loop.play();
    (*app)->time().set_time_scale(0);  // a paused game does not hold sounds back
    // The clip lasts 0.5 s: still playing after 0.4 s, over after 0.55 s, although the time scale
    // is 0.
    app->seconds(0.4);
    EXPECT_TRUE(once.is_playing());
    app->seconds(0.15);
    EXPECT_FALSE(once.is_playing());
    EXPECT_TRUE(loop.is_playing());
    // Three seconds are twelve rounds of the 0.25 s clip, so a loop that ended with its clip would
    // show here.
    app->seconds(3);
    EXPECT_TRUE(loop.is_playing());
    loop.stop();
    EXPECT_FALSE(loop.is_playing());

    // Playing again starts from the beginning.
    once.play();
    app->seconds(0.3);
    once.play();
    // 0.6 s have passed since the first play but 0.3 s since the second. The half-second clip is
    // still playing only if the second play restarted its length.
    app->seconds(0.3);
    EXPECT_TRUE(once.is_playing());
    once.stop();
    EXPECT_FALSE(once.is_playing());
}

TEST_F(AudioFixture, BadClipsAreLoggedOnceAndPlayNothing) {
    AudioSource& missing = source("A", "sounds/none.wav");
    AudioSource& broken = source("B", "sounds/noise.wav");
    AudioSource& empty = source("C", "");
    // Three rounds show that a repeated failure does not log again, while set_volume and stop are
    // also called on a source with nothing playing.
    for (int i = 0; i < 3; ++i) {
        missing.play();
        broken.play();
        empty.play();
        app->frames(1);
        EXPECT_FALSE(missing.is_playing());
        EXPECT_FALSE(broken.is_playing());
        missing.set_volume(0.5f);
        missing.stop();
    }
    const auto lines = logging::tail();
    auto count = [&](const std::string& text) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("sounds/none.wav"), 1);
    EXPECT_EQ(count("sounds/noise.wav"), 1);
    // Failed plays leave no event, and neither do the volume changes and stops that followed them.
    EXPECT_TRUE(history().empty());
    // A good clip still plays afterwards.
    AudioSource& good = source("D", "sounds/half.wav");
    good.play();
    EXPECT_TRUE(good.is_playing());
}

TEST_F(AudioFixture, VolumeIsClampedToZeroToOne) {
    struct Case {
        float given, kept;
    };
    // NaN has its own case because its comparisons are false, so an ordinary clamp would let it
    // through; here it must become 0. Infinity goes to 1 like other values that are too large.
    const Case cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}, {1.7f, 1.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {std::numeric_limits<float>::infinity(), 1.0f}};
    AudioSource& playing = source("Playing", "sounds/loop.wav", 0.5f, true);
    playing.play();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        AudioSource& s = source("S", "sounds/half.wav");
        s.set_volume(c.given);
        EXPECT_EQ(s.volume, c.kept);
        // Written straight into the field, the value is clamped on its way to the device.
        s.volume = c.given;
        s.play();
        // The event just added by play() carries the clamped volume, even when the field was given
        // a value out of range.
        EXPECT_EQ(history().back().volume, c.kept);
        playing.set_volume(c.given);
        EXPECT_EQ(playing.volume, c.kept);
    }
    // A playing sound follows a volume written into the field, on the next frame.
    backend().clear_history();
    // The last case left this source at 1.0, so 0.25 is a real change. The history was cleared
    // first, so the event found below must come from this write.
    playing.volume = 0.25f;
    app->frames(1);
    ASSERT_FALSE(history().empty());
    EXPECT_EQ(history().back().kind, Kind::volume);
    EXPECT_FLOAT_EQ(history().back().volume, 0.25f);
}

TEST_F(AudioFixture, RemovingTheObjectOrTheSceneStopsItsSound) {
    AudioSource& a = source("A", "sounds/loop.wav", 1.0f, true);
    SceneObject& b_obj = (*app)->scene()->create("B");
    AudioSource& b = b_obj.add<AudioSource>();
    b.clip = "sounds/loop.wav";
    b.loop = true;
    // b gets no play() call: this flag alone must have it sounding after the first frame.
    b.play_on_start = true;
    app->frames(1);
    ASSERT_TRUE(b.is_playing());
    a.play();
    b_obj.destroy();
    app->frames(1);
    auto stops_of = [&](const std::string& name) {
        // Reads the history anew on each call, so the same lambda serves before and after the
        // scene change.
        return std::count_if(history().begin(), history().end(),
                             [&](const AudioEvent& e) { return e.kind == Kind::stop && e.source == name; });
    };
    EXPECT_EQ(stops_of("B"), 1);
    EXPECT_EQ(stops_of("A"), 0);
    (*app)->load_scene_now(1);
    // Loading the other scene removes A along with the old one, and its looping sound must end
    // with exactly one stop.
    EXPECT_EQ(stops_of("A"), 1);
}

TEST(ClipLength, ReadsWavAndOggHeaders) {
    std::string list = "LIST";
    // The size says 5 and leaves out the padding byte, so the chunk takes 8 + 5 + 1 = 14 bytes. A
    // reader that ignored the padding would look for "data" one byte too early.
    put32(list, 5);
    list += "abcde";
    list += '\0';  // odd chunk padded
    // With this value in the size field, the length has to come from the bytes really present: 0.3
    // s at 8000 Hz is 2400 of them.
    std::uint32_t open_size = 0xffffffffu;
    struct Case {
        const char* what;
        std::string bytes;
        double seconds;
    };
    const Case cases[] = {
        {"mono 8-bit", wav(0.5), 0.5},
        {"stereo 16-bit", wav(1.25, 44100, 2, 16), 1.25},
        {"extra chunk before data", wav(0.2, 8000, 1, 8, list), 0.2},
        {"data size left open", wav(0.3, 8000, 1, 8, {}, &open_size), 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto len = clip_length_seconds(c.bytes);
        ASSERT_TRUE(len);
        EXPECT_NEAR(*len, c.seconds, 1e-6);
    }

    // The first and last pages of an Ogg Vorbis stream: 48000 samples at 32000 Hz.
    auto page = [](std::uint64_t granule, const std::string& body) {
        // The body starts after 28 bytes: the 4-letter mark, version, flags, the 8-byte granule
        // position with its low half first, and 14 zeroed bytes for the serial number, sequence,
        // checksum and segment fields.
        std::string p = "OggS";
        p += '\0';
        p += '\x02';
        put32(p, static_cast<std::uint32_t>(granule));
        put32(p, static_cast<std::uint32_t>(granule >> 32));
        p.append(14, '\0');
        return p + body;
    };
    std::string ident = "\x01vorbis";
    put32(ident, 0);
    ident += '\x02';
    put32(ident, 32000);
    // A granule position of all ones means that no packet ends on that page. The last page is such
    // a one, so the reader must fall back to the 48000 before it: 48000 / 32000 = 1.5 s.
    const std::string ogg = page(0, ident) + page(~std::uint64_t{0}, "xx") + page(48000, "yy") + page(~std::uint64_t{0}, "zz");
    const auto len = clip_length_seconds(ogg);
    ASSERT_TRUE(len);
    EXPECT_NEAR(*len, 1.5, 1e-9);

    EXPECT_FALSE(clip_length_seconds(""));
    // The explicit length keeps the zero bytes inside the literal; the header breaks off right
    // after the "fmt " name.
    EXPECT_FALSE(clip_length_seconds(std::string("RIFF\x10\0\0\0WAVEfmt ", 16)));
    EXPECT_FALSE(clip_length_seconds(std::string("ID3\x03") + std::string(100, '\0')));
}

}  // namespace
