/*
 * Lists the sounds and brings rendered samples to their final level and byte form. A renderer from
 * the catalogue returns a buffer already levelled: one-shots by their loudest short window, loops
 * by their overall RMS. The buffer then becomes a complete WAV image in memory, and writing it to
 * disk is left to the caller.
 */
#include "sounds.hpp"

namespace soundgen {

const std::vector<SoundDef>& catalogue() {
    static const std::vector<SoundDef> defs{
        {"hit.wav", "sword on flesh: a dull thud and a short wet slash", render_hit},
        {"parry.wav", "blade on blade: a clash with ringing partials", render_parry},
        {"whoosh.wav", "a thrown dagger cutting the air", render_whoosh},
        {"scream.wav", "a death cry falling away", render_scream},
        {"click.wav", "button click", render_click},
        {"low_stamina.wav", "soft warning when stamina runs low", render_low_stamina},
        {"music_menu.wav", "menu loop: lute over a drone, D dorian", render_music_menu},
        {"music_battle.wav", "battle loop: drums, galloping bass, brass lead, D minor", render_music_battle},
    };
    return defs;
}

double loudest_window_rms(const Buffer& b, double window_s) {
    // A sound shorter than the window is measured whole, as with the 0.05 s click against 0.1 s.
    const std::size_t w = std::min<std::size_t>(b.size(), samples_for(window_s));
    if (w == 0) return 0.0;
    double sum = 0.0, best = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        sum += b[i] * b[i];
        // Drops the sample that left the window, so the cost doesn't grow with window length. With
        // w = 3, i = 3 leaves samples 1 to 3.
        if (i >= w) sum -= b[i - w] * b[i - w];
        if (i + 1 >= w) best = std::max(best, sum);
    }
    return std::sqrt(std::max(best, 0.0) / w);
}

Buffer to_loudness(Buffer b, double loud_db, double ceiling_db) {
    // Silence has r = 0 and is returned unchanged, which avoids dividing by zero.
    const double r = loudest_window_rms(b, 0.1);
    const double p = peak_of(b);
    if (r > 0.0) {
        // loudness first, but never past the ceiling
        const double g = std::min(db_to_gain(loud_db) / r, db_to_gain(ceiling_db) / p);
        for (auto& v : b) v *= g;
    }
    return b;
}

Buffer to_rms(Buffer b, double rms_db, double ceiling_db) {
    const double r = rms_of(b);
    if (r <= 0.0) return b;
    const double g = db_to_gain(rms_db) / r;
    // The odd pluck or drum hit that would poke above the ceiling is rounded off instead of
    // turning the whole loop down; sample by sample, so the loop still joins.
    const double ceiling = db_to_gain(ceiling_db);
    const double knee = ceiling * db_to_gain(-4.0);
    for (auto& v : b) {
        const double x = v * g;
        const double a = std::abs(x);
        // Below the knee samples pass unchanged; above it tanh bends them towards the ceiling.
        // With a -3 dB ceiling, 1.0 becomes about 0.70.
        v = a <= knee ? x : std::copysign(knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee)), x);
    }
    return b;
}

std::vector<std::uint8_t> wav_bytes(const Buffer& samples) {
    const auto data_size = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out(44 + data_size);
    std::size_t at = 0;
    auto le = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at++] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto tag = [&](const char* s) {
        for (int i = 0; i < 4; ++i) out[at++] = static_cast<std::uint8_t>(s[i]);
    };
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
    le(36 + data_size, 4);
    tag("WAVE");
    tag("fmt ");
    le(16, 4);
    le(1, 2);  // PCM
    le(1, 2);  // mono
    le(kRate, 4);
    le(kRate * 2, 4);
    le(2, 2);
    le(16, 2);
    tag("data");
    le(data_size, 4);
    for (double v : samples) {
        // Clamping first keeps loud samples from wrapping round to the opposite sign in 16 bits.
        const long s = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
        le(static_cast<std::uint16_t>(static_cast<std::int16_t>(s)), 2);
    }
    return out;
}

}  // namespace soundgen
