// The sound files are made by tools/soundgen: rebuilding them must give the committed bytes, and
// each committed file must be a WAV the audio layer can take, of the right length and level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "sounds.hpp"
#include "support/support.hpp"

namespace fs = std::filesystem;
using testing_support::read_text;
using testing_support::TempDir;

namespace {

const std::string kSoundDir = std::string(EDGEWISE_ASSETS) + "/sounds";

struct Expected {
    const char* file;
    double min_s, max_s;
    bool loop;
    // level: loudest 0.1 s for effects, whole-file average for loops (dBFS RMS)
    double min_db, max_db;
};

const std::vector<Expected> kExpected{
    {"hit.wav", 0.25, 0.45, false, -16.0, -12.0},
    {"parry.wav", 0.45, 0.8, false, -19.0, -12.0},
    {"whoosh.wav", 0.35, 0.7, false, -17.0, -13.0},
    {"scream.wav", 0.9, 1.5, false, -15.0, -11.0},
    {"click.wav", 0.02, 0.1, false, -23.0, -17.0},
    {"low_stamina.wav", 0.3, 0.7, false, -19.0, -15.0},
    {"music_menu.wav", 16.0, 24.0, true, -21.0, -19.0},
    {"music_battle.wav", 16.0, 24.0, true, -21.0, -19.0},
};

testing_support::RunResult run_soundgen(const std::vector<std::string>& args) {
    return testing_support::run_program(EDGEWISE_SOUNDGEN, args);
}

std::uint32_t le32(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
           static_cast<std::uint8_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}
std::uint16_t le16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}

struct Wav {
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    std::vector<double> samples;  // -1..1
};

// Walks the chunks the way a strict reader would; false (with the reason) for a malformed file.
bool parse_wav(const std::string& bytes, Wav& wav, std::string& why) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        why = "no RIFF/WAVE header";
        return false;
    }
    if (le32(bytes, 4) != bytes.size() - 8) {
        why = "RIFF size does not match the file size";
        return false;
    }
    bool have_fmt = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = le32(bytes, at + 4);
        if (at + 8 + size > bytes.size()) {
            why = "chunk '" + id + "' runs past the end";
            return false;
        }
        if (id == "fmt ") {
            if (size < 16) {
                why = "short fmt chunk";
                return false;
            }
            wav.format = le16(bytes, at + 8);
            wav.channels = le16(bytes, at + 10);
            wav.rate = le32(bytes, at + 12);
            wav.bits = le16(bytes, at + 22);
            if (le32(bytes, at + 16) != wav.rate * wav.channels * wav.bits / 8 || le16(bytes, at + 20) != wav.channels * wav.bits / 8) {
                why = "byte rate or block align inconsistent";
                return false;
            }
            have_fmt = true;
        } else if (id == "data") {
            if (!have_fmt || wav.bits != 16 || size % 2 != 0) {
                why = "data before fmt, or not whole 16-bit samples";
                return false;
            }
            for (std::uint32_t i = 0; i < size; i += 2)
                wav.samples.push_back(static_cast<std::int16_t>(le16(bytes, at + 8 + i)) / 32768.0);
            return true;
        }
        at += 8 + size + (size & 1);
    }
    why = "no data chunk";
    return false;
}

double db(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-9)); }

}  // namespace

TEST(SoundAssets, GeneratorWritesExactlyTheExpectedFiles) {
    std::set<std::string> made, expected;
    for (const auto& def : soundgen::catalogue()) made.insert(def.file);
    for (const auto& e : kExpected) expected.insert(e.file);
    EXPECT_EQ(made, expected);
}

TEST(SoundAssets, RegeneratingGivesTheCommittedFilesByteForByte) {
    TempDir tmp;
    const std::string out = tmp.file("sounds");  // not there yet: the generator makes it
    const testing_support::RunResult run = run_soundgen({out});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    for (const auto& e : kExpected) {
        SCOPED_TRACE(e.file);
        const std::string committed = read_text(kSoundDir + "/" + e.file);
        const std::string rebuilt = read_text(out + "/" + e.file);
        ASSERT_FALSE(committed.empty()) << "missing from assets/sounds";
        ASSERT_EQ(rebuilt.size(), committed.size());
        const auto diff = std::mismatch(rebuilt.begin(), rebuilt.end(), committed.begin());
        EXPECT_TRUE(diff.first == rebuilt.end()) << "first difference at byte " << (diff.first - rebuilt.begin())
                                                 << "; rebuild with soundgen and commit the result";
    }
}

TEST(SoundAssets, EachFileIsAMonoWavOfSensibleLengthAndLevel) {
    std::uintmax_t total = 0;
    for (const auto& e : kExpected) {
        SCOPED_TRACE(e.file);
        const std::string path = kSoundDir + "/" + e.file;
        const std::string bytes = read_text(path);
        total += bytes.size();
        Wav wav;
        std::string why;
        ASSERT_TRUE(parse_wav(bytes, wav, why)) << why;
        EXPECT_EQ(wav.format, 1);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.rate, 22050u);
        EXPECT_EQ(wav.bits, 16);

        const auto& x = wav.samples;
        const double seconds = static_cast<double>(x.size()) / wav.rate;
        EXPECT_GE(seconds, e.min_s);
        EXPECT_LE(seconds, e.max_s);

        double peak = 0.0, sum = 0.0;
        for (double v : x) {
            peak = std::max(peak, std::abs(v));
            sum += v * v;
        }
        // headroom, so mixing a few at once does not clip
        EXPECT_LT(db(peak), -2.0);
        const double level = e.loop ? db(std::sqrt(sum / x.size())) : db(soundgen::loudest_window_rms(x, 0.1));
        EXPECT_GE(level, e.min_db);
        EXPECT_LE(level, e.max_db);

        if (!e.loop) {
            // a one-shot starts and ends on silence, so it never clicks when it starts or stops
            EXPECT_LT(std::abs(x.front()), 0.01);
            EXPECT_LT(std::abs(x.back()), 0.01);
        } else {
            // a loop does not fade out at the end, which would leave a gap each time round
            double tail = 0.0;
            const std::size_t n = x.size(), w = 2205;
            for (std::size_t i = n - w; i < n; ++i) tail += x[i] * x[i];
            EXPECT_GT(db(std::sqrt(tail / w)), -40.0);
        }
    }
    EXPECT_LT(total, 3u * 1024 * 1024) << "keep the sounds small";
}

// A loop joins when playing it twice sounds like playing on: the score performed four times
// straight through (tails ringing on, the room never reset) must match the loop in its second and
// third passes, which have a performance on both sides of them.
TEST(SoundAssets, MusicLoopsMatchAnUninterruptedPerformance) {
    struct Music {
        const char* name;
        soundgen::Buffer (*mix)(int);
    };
    for (const Music& m : {Music{"menu", soundgen::music_menu_mix}, Music{"battle", soundgen::music_battle_mix}}) {
        SCOPED_TRACE(m.name);
        const soundgen::Buffer loop = m.mix(0);
        const soundgen::Buffer played = m.mix(4);
        ASSERT_EQ(played.size(), 4 * loop.size());
        const double tolerance = 1e-6 * soundgen::peak_of(loop);
        for (std::size_t pass = 1; pass < 3; ++pass) {
            double worst = 0.0;
            std::size_t where = 0;
            for (std::size_t i = 0; i < loop.size(); ++i) {
                const double d = std::abs(played[pass * loop.size() + i] - loop[i]);
                if (d > worst) {
                    worst = d;
                    where = i;
                }
            }
            EXPECT_LE(worst, tolerance) << "pass " << pass << " differs most at sample " << where;
        }
    }
}

TEST(SoundAssets, GeneratorRefusesAnOutputFolderItCannotUse) {
    TempDir tmp;
    tmp.write("taken", "a file, not a folder");
    const testing_support::RunResult blocked = run_soundgen({tmp.file("taken") + "/sounds"});
    EXPECT_NE(blocked.exit_code, 0);
    EXPECT_NE(blocked.output.find(tmp.file("taken")), std::string::npos) << blocked.output;

    const testing_support::RunResult bare = run_soundgen({});
    EXPECT_EQ(bare.exit_code, 2);
    EXPECT_NE(bare.output.find("usage"), std::string::npos) << bare.output;
}
