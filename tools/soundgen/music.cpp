// The two music loops. Every note is mixed in with wrap-around, so a tail that rings past the
// end of the loop sounds at its start; sustained tones fit a whole number of cycles in the loop,
// and the room runs over the loop until it is settled. The last sample therefore leads straight
// into the first.
#include <array>

#include "sounds.hpp"

namespace soundgen {

namespace {

// The step is set by the loop that reads the tune. Both tunes count in eighths: the menu
// multiplies by `eighth`, the battle by two sixteenths. Only the battle loop tests for a rest; the
// menu loop plays each entry as a pitch.
struct Note {
    int pitch;     // MIDI note, or -1 for a rest
    int length;    // in steps
};

// Filters and the room: settled over the loop for the loop, straight through for a performance.
template <class Process>
Buffer run(const Buffer& b, bool loop, Process&& process) {
    if (loop) return process_loop(b, process);
    Buffer out(b.size());
    // The process carries filter or room memory from one call to the next, so samples must go
    // through once each and in order.
    for (std::size_t i = 0; i < b.size(); ++i) out[i] = process(b[i]);
    return out;
}

// A frequency nudged so the loop holds a whole number of its cycles.
double loop_locked(double hz, double loop_seconds) { return std::round(hz * loop_seconds) / loop_seconds; }

// ---------------------------------------------------------------------------------------------
// Menu: D dorian, 90 beats a minute, eight bars of lute over a drone.

// A plucked note starts at full swing; a couple of milliseconds of rise keeps it from ticking.
void soften_onset(Buffer& b) {
    // Capping the rise at the buffer size keeps short notes in range. An empty buffer gives a rise
    // of 0, and the loop that divides by it never runs.
    const int rise = std::min<int>(samples_for(0.002), b.size());
    for (int i = 0; i < rise; ++i) b[i] *= static_cast<double>(i) / rise;
}

// Velocity acts twice: it raises the third argument of pluck, from 0.24 at velocity 0.6 to 0.30 at
// 0.9, and it scales the finished note.
Buffer lute_note(int pitch, double velocity, double ring_s, std::uint64_t seed) {
    const double f = midi_to_hz(pitch);
    Buffer b = pluck(f, ring_s, 0.12 + 0.2 * velocity, 0.18, 2.2, seed);
    // the finger leaves the string: damp the last part rather than cut it
    const int fade = samples_for(0.25);
    // Counts back from the end: i = 0 silences the last sample, and the gain climbs towards 1 a
    // quarter of a second earlier. The second test stops a note shorter than the fade from
    // indexing before its start.
    for (int i = 0; i < fade && i < static_cast<int>(b.size()); ++i)
        b[b.size() - 1 - i] *= static_cast<double>(i) / fade;
    for (auto& v : b) v *= velocity;
    soften_onset(b);
    return b;
}

Buffer frame_drum(double level, std::uint64_t seed) {
    const int n = samples_for(0.4);
    Buffer b(n);
    Rng rng(seed);
    Biquad lp;
    lp.lowpass(700.0, 0.7);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The tone drops from 120 Hz towards 75 Hz. Because the frequency moves, the phase is
        // summed sample by sample; sin(2 pi f t) with a changing f would give the wrong pitch.
        phase += kTwoPi * (75.0 + 45.0 * std::exp(-t / 0.03)) / kRate;
        const double env = (1.0 - std::exp(-t / 0.002)) * std::exp(-t / 0.11);
        b[i] = level * env * (std::sin(phase) + 0.5 * lp.process(rng.bipolar()) * std::exp(-t / 0.03));
    }
    return b;
}

}  // namespace

// With passes at 0 this builds one loop whose tails wrap to its start. A positive count lays that
// many passes end to end without wrapping, so the tails of one pass ring into the next. A negative
// count gives one pass, also without wrapping.
Buffer music_menu_mix(int passes) {
    // These 58800 samples make four beats at 90 a minute only at a rate of 22050 Hz, so the figure
    // has to change with kRate. It divides by 8 exactly, which puts eighths on whole samples, 7350
    // apart.
    constexpr int bar = 58800;  // 4 beats at 90 a minute
    constexpr int eighth = bar / 8;
    constexpr int bars = 8;
    constexpr int loop_len = bar * bars;
    constexpr double loop_s = static_cast<double>(loop_len) / kRate;
    const bool wrap = passes == 0;
    const int total = loop_len * std::max(1, passes);
    Buffer lute(total), melody(total), drone(total), drum(total);

    // chords as root, third, fifth
    constexpr std::array<std::array<int, 3>, bars> chords{{{50, 53, 57},   // Dm
                                                           {48, 52, 55},   // C
                                                           {50, 53, 57},   // Dm
                                                           {45, 48, 52},   // Am
                                                           {41, 45, 48},   // F
                                                           {48, 52, 55},   // C
                                                           {43, 47, 50},   // G (the dorian sixth)
                                                           {45, 48, 52}}}; // Am, leading home
    for (int pass = 0; pass < std::max(1, passes); ++pass) {
        const long start = static_cast<long>(pass) * loop_len;
        // The generator and the seed restart in each pass, so all passes get the same timing
        // shifts and the same plucks. Lute, drum and tune draw from them in turn: adding a lute
        // note also changes the seeds and timing of the tune after it.
        Rng humanise(601);
        std::uint64_t seed = 1000;
        for (int b = 0; b < bars; ++b) {
            const auto& c = chords[b];
            // Broken chord over eight eighths, with the upper root and third an octave up. For the
            // first bar this gives 50, 57, 62, 65, 62, 57, 65, 57.
            const std::array<int, 8> pattern{c[0], c[2], c[0] + 12, c[1] + 12, c[0] + 12, c[2], c[1] + 12, c[2]};
            for (int s = 0; s < 8; ++s) {
                const double velocity = s == 0 ? 0.9 : (s == 4 ? 0.75 : 0.6);
                // The random shift is scaled by 60 samples, about 2.7 ms at 22050 Hz. A negative
                // draw on the very first note puts the position before sample 0, so mix_into has
                // to accept negative positions.
                const long at = start + b * bar + s * eighth + static_cast<long>(humanise.bipolar() * 60.0);
                mix_into(lute, lute_note(pattern[s], velocity, 1.6, ++seed), at, 1.0, wrap);
            }
            // The drum gets no random shift and so keeps strict time: a strong hit on the first
            // beat and a weaker one on the off-beat after the third.
            mix_into(drum, frame_drum(0.7, ++seed), start + b * bar, 1.0, wrap);
            mix_into(drum, frame_drum(0.45, ++seed), start + b * bar + 5 * eighth, 1.0, wrap);
    }

    // the tune, in eighths, one line per bar
    const std::vector<Note> tune{{69, 2}, {74, 2}, {77, 2}, {76, 1}, {74, 1},
                                 {76, 4}, {79, 2}, {76, 2},
                                 {77, 2}, {76, 1}, {74, 1}, {69, 4},
                                 {72, 2}, {76, 2}, {69, 4},
                                 {69, 2}, {72, 2}, {77, 3}, {76, 1},
                                 {79, 2}, {76, 2}, {72, 4},
                                 {71, 2}, {74, 2}, {79, 2}, {77, 1}, {76, 1},
                                 {76, 2}, {72, 2}, {69, 4}};
    // The tune's lengths must add up to 64 eighths, the eight bars of a pass. A longer tune would
    // run into the next pass, or wrap over the start of the loop.
    long pos = start;
    for (const auto& note : tune) {
        // Notes ring 0.8 s past their slot, and at least 1.2 s in all. One eighth lasts 0.333 s,
        // so 1.133 is raised to 1.2, while a length of 4 gives 2.133 s.
        const double ring = std::max(1.2, note.length * eighth / static_cast<double>(kRate) + 0.8);
        const long at = pos + static_cast<long>(humanise.bipolar() * 40.0);
        Buffer b = pluck(midi_to_hz(note.pitch), ring, 0.4, 0.13, 3.0, ++seed);
        soften_onset(b);
        mix_into(melody, b, at, 1.0, wrap);
        // Advances by the written length, not from the shifted position, so the random shifts
        // don't add up along the tune.
        pos += note.length * eighth;
    }
    }

    // drone on D and A, breathing slowly, locked to the loop
    struct Drone {
        double hz, level;
    };
    const std::array<Drone, 3> drones{{{midi_to_hz(38), 1.0}, {midi_to_hz(45), 0.7}, {midi_to_hz(50), 0.45}}};
    for (int i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Two full swells per loop, between 0.6 and 1.0, so the level at the end meets the level
        // at the start.
        const double swell = 0.8 + 0.2 * std::sin(kTwoPi * 2.0 * t / loop_s);
        double v = 0.0;
        for (std::size_t d = 0; d < drones.size(); ++d) {
            // For the low D, 73.416 Hz over 21.333 s is 1566.2 cycles; rounding to 1566 gives
            // 73.406 Hz. The harmonics are whole multiples of that, so they close at the loop
            // point too.
            const double f = loop_locked(drones[d].hz, loop_s);
            for (int h = 1; h <= 10; ++h) {
                const double fh = h * f;
                const double a = std::pow(static_cast<double>(h), -1.4) * (h == 3 || h == 5 ? 1.4 : 1.0);
                // The offset 0.7 * h + d spreads the starting phases, so the partials don't all
                // cross zero together. It is constant in time and leaves the loop join intact.
                v += drones[d].level * a * std::sin(kTwoPi * fh * t + 0.7 * h + d);
            }
        }
        drone[i] = v * swell;
    }

    Buffer mix(total);
    // The 30 drone partials can add up to about 4.9 before the swell, hence the small weight of
    // 0.07.
    for (int i = 0; i < total; ++i) mix[i] = 0.9 * lute[i] + 1.1 * melody[i] + 0.07 * drone[i] + 0.5 * drum[i];
    // a lute body: a little warmth, less mud
    Biquad body, low_cut;
    body.peak(240.0, 1.2, 3.0);
    low_cut.highpass(55.0, 0.7);
    // Both filters run inside one process, low cut first, so in loop mode they settle together.
    mix = run(mix, wrap, [&](double x) { return body.process(low_cut.process(x)); });
    Reverb room(0.82, 0.35);
    // The room's output goes to its own buffer, leaving the mix dry until the wet part is added at
    // 0.6 below.
    const Buffer wet = run(mix, wrap, [&](double x) { return room.process(x); });
    for (int i = 0; i < total; ++i) mix[i] += 0.6 * wet[i];
    return mix;
}

// Passing 0 asks for the wrapped loop. The ends are not faded here, since a fade would leave a dip
// at each repeat.
Buffer render_music_menu() { return to_rms(music_menu_mix(0), -20.0, -3.0); }

// ---------------------------------------------------------------------------------------------
// Battle: D minor, 140 beats a minute, twelve bars of drums, a galloping bass and a brass lead.

namespace {

Buffer kick(std::uint64_t seed) {
    const int n = samples_for(0.35);
    Buffer b(n);
    Rng rng(seed);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The pitch falls from 158 Hz towards 48 Hz within a few hundredths of a second, which
        // gives the thump; tanh then flattens the sine's peaks and adds harmonics.
        phase += kTwoPi * (48.0 + 110.0 * std::exp(-t / 0.035)) / kRate;
        const double body = std::tanh(1.8 * std::sin(phase)) * std::exp(-t / 0.16);
        const double click = rng.bipolar() * std::exp(-t / 0.002);
        // At 0.28 s the body still has about 17% of its level, so the closing fade is needed to
        // avoid a click where the buffer ends.
        b[i] = (body + 0.4 * click) * (1.0 - smoothstep(0.28, 0.35, t));
    }
    return b;
}

Buffer snare(std::uint64_t seed) {
    const int n = samples_for(0.3);
    Buffer b(n);
    Rng rng(seed);
    Biquad hp, bp;
    hp.highpass(1500.0, 0.7);
    bp.bandpass(4200.0, 0.8);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double tone = (std::sin(kTwoPi * 185.0 * t) + 0.6 * std::sin(kTwoPi * 330.0 * t)) * std::exp(-t / 0.05);
        // One noise sample feeds both filters, so the band adds colour to the same rattle and not
        // a second, unrelated noise.
        const double noise = rng.bipolar();
        const double rattle = (hp.process(noise) + 0.5 * bp.process(noise)) * std::exp(-t / 0.06);
        b[i] = (0.6 * tone + 1.0 * rattle) * (1.0 - smoothstep(0.24, 0.3, t));
    }
    return b;
}

Buffer tom(double hz, std::uint64_t seed) {
    const int n = samples_for(0.45);
    Buffer b(n);
    Rng rng(seed);
    Biquad lp;
    lp.lowpass(1200.0, 0.7);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Starts at the given pitch and sinks towards three quarters of it, for example from 220
        // Hz towards 165 Hz.
        phase += kTwoPi * hz * (0.75 + 0.25 * std::exp(-t / 0.08)) / kRate;
        const double env = (1.0 - std::exp(-t / 0.001)) * std::exp(-t / 0.18);
        b[i] = env * (std::sin(phase) + 0.3 * lp.process(rng.bipolar()) * std::exp(-t / 0.02)) *
               (1.0 - smoothstep(0.38, 0.45, t));
    }
    return b;
}

Buffer hat(bool open, std::uint64_t seed) {
    const double len = open ? 0.25 : 0.07;
    const int n = samples_for(len);
    Buffer b(n);
    Rng rng(seed);
    Biquad hp1, hp2;
    hp1.highpass(6500.0, 0.7);
    hp2.highpass(6500.0, 0.7);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::exp(-t / (open ? 0.08 : 0.018)) * (1.0 - smoothstep(len * 0.7, len, t));
        // Two equal high-passes in a row cut the low end more steeply than one would.
        b[i] = env * hp2.process(hp1.process(rng.bipolar()));
    }
    return b;
}

// The note is held for `seconds` and then released over 0.03 s more, so the buffer is longer than
// the time asked for.
Buffer bass_note(int pitch, double seconds) {
    const int n = samples_for(seconds + 0.03);
    Buffer b(n);
    const double f = midi_to_hz(pitch);
    Saw a(0.0), c(0.5);
    Biquad lp;
    double sub = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The cutoff falls from 1720 Hz towards 220 Hz, giving each note a bright front that soon
        // darkens. It has to be set before the sample is processed below.
        lp.lowpass(220.0 + 1500.0 * std::exp(-t / 0.05), 1.3);
        sub += kTwoPi * 0.5 * f / kRate;
        // The second saw is 0.4% sharp and beats slowly against the first; the sine adds weight an
        // octave below the written pitch.
        const double raw = a.next(f) + c.next(f * 1.004) + 0.8 * std::sin(sub);
        const double env = smoothstep(0.0, 0.003, t) * (0.7 + 0.3 * std::exp(-t / 0.05)) * (1.0 - smoothstep(seconds, seconds + 0.03, t));
        b[i] = env * lp.process(raw);
    }
    return b;
}

Buffer brass_note(int pitch, double seconds) {
    const double release = 0.12;
    const int n = samples_for(seconds + release);
    Buffer b(n);
    const double f = midi_to_hz(pitch);
    std::array<Saw, 3> saws{Saw(0.1), Saw(0.45), Saw(0.8)};
    constexpr std::array<double, 3> detune{0.996, 1.0, 1.0045};
    Biquad lp1, lp2;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double scoop = 1.0 - 0.025 * std::exp(-t / 0.03);  // lips reaching the note
        // Vibrato fades in from 0.2 s. A lead note of one eighth is held for about 0.17 s, so it
        // starts its release before any vibrato.
        const double vib = 1.0 + 0.006 * std::sin(kTwoPi * 5.5 * t) * smoothstep(0.2, 0.45, t);
        double raw = 0.0;
        for (std::size_t k = 0; k < saws.size(); ++k) raw += saws[k].next(f * detune[k] * scoop * vib);
        const double swell = smoothstep(0.0, 0.06, t);
        // Stays at 1 for the first 60 ms, while the swell opens the filter, then sinks towards
        // 0.55. For 440 Hz the cutoff climbs from 528 Hz to 3728 Hz and settles near 2288 Hz.
        const double bright = 0.55 + 0.45 * std::exp(-std::max(0.0, t - 0.06) / 0.15);
        const double cutoff = f * 1.2 + 3200.0 * swell * bright;
        lp1.lowpass(cutoff, 0.8);
        lp2.lowpass(cutoff, 0.6);
        const double env = smoothstep(0.0, 0.04, t) * (0.85 + 0.15 * bright) * (1.0 - smoothstep(seconds, seconds + release, t));
        b[i] = env * lp2.process(lp1.process(raw));
    }
    return b;
}

Buffer pad_chord(const std::array<int, 3>& pitches, double seconds) {
    const double release = 0.35;
    const int n = samples_for(seconds + release);
    Buffer b(n);
    std::vector<Saw> saws;
    for (int k = 0; k < 6; ++k) saws.emplace_back(0.17 * k);
    Biquad lp;
    lp.lowpass(1000.0, 0.7);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double raw = 0.0;
        // Two saws per chord note: k / 2 picks the pitch and k % 2 the side of the detuning, so
        // saws 0 and 1 play the first pitch slightly flat and slightly sharp.
        for (int k = 0; k < 6; ++k) raw += saws[k].next(midi_to_hz(pitches[k / 2]) * (k % 2 ? 1.003 : 0.997));
        const double env = smoothstep(0.0, 0.3, t) * (1.0 - smoothstep(seconds, seconds + release, t));
        b[i] = env * lp.process(raw);
    }
    return b;
}

}  // namespace

// Takes `passes` in the same way as the menu mix: 0 for one wrapped loop, a positive count for
// that many passes in a row.
Buffer music_battle_mix(int passes) {
    constexpr int bar = 37800;  // 4 beats at 140 a minute
    constexpr int bars = 12;
    constexpr int loop_len = bar * bars;
    // A sixteenth is 2362.5 samples, so it stays fractional. Cutting it to 2362 would lose 8
    // samples by the end of each bar.
    constexpr double step = bar / 16.0;  // a sixteenth
    const bool wrap = passes == 0;
    const int total = loop_len * std::max(1, passes);
    Buffer drums(total), bass(total), lead(total), pad(total);
    long start = 0;
    // Captures `start` by reference, so it follows the current pass once the loop below sets it.
    // Only the full position is rounded, so errors don't build up: step 1 lands on 2363 and step 2
    // on 4725.
    auto at = [&](int b, int s) { return start + std::lround(b * bar + s * step); };
    const double step_s = step / kRate;

    struct Chord {
        int bass;
        std::array<int, 3> pad;
    };
    // The A chord has a C sharp (61), which pulls back to D minor; it closes bars 8 and 12, the
    // latter just before the loop repeats.
    const Chord Dm{38, {62, 65, 69}}, Bb{34, {58, 62, 65}}, C{36, {60, 64, 67}}, Gm{43, {58, 62, 67}}, A{33, {57, 61, 64}};
    const std::array<Chord, bars> chords{Dm, Bb, C, Dm, Dm, Bb, Gm, A, Bb, C, Gm, A};

    for (int pass = 0; pass < std::max(1, passes); ++pass) {
        start = static_cast<long>(pass) * loop_len;
        std::uint64_t seed = 2000;
        for (int b = 0; b < bars; ++b) {
            // Bars 4, 8 and 12 are fills: the second snare is left out and the hats stop halfway,
            // making room for six falling toms.
            const bool fill = b % 4 == 3;
            // kick and snare: a push on the off-beats keeps it moving
            for (int s : {0, 6, 8, 11}) mix_into(drums, kick(++seed), at(b, s), 0.9, wrap);
            mix_into(drums, snare(++seed), at(b, 4), 0.55, wrap);
            if (!fill) {
                mix_into(drums, snare(++seed), at(b, 12), 0.55, wrap);
                for (int s = 0; s < 16; s += 2)
                    mix_into(drums, hat(s == 14, ++seed), at(b, s), s % 4 == 0 ? 0.22 : 0.15, wrap);
            } else {
                for (int s = 0; s < 8; s += 2) mix_into(drums, hat(false, ++seed), at(b, s), 0.18, wrap);
                // Each pair is a step and a pitch in Hz. The step is held as a double to share the
                // array and cast back when placed.
                constexpr std::array<std::array<double, 2>, 6> toms{{{8, 220.0}, {10, 196.0}, {12, 165.0}, {13, 147.0}, {14, 123.0}, {15, 110.0}}};
                for (const auto& t : toms) mix_into(drums, tom(t[1], ++seed), at(b, static_cast<int>(t[0])), 0.6, wrap);
            }

            // galloping bass: eighth, two sixteenths
            const int r = chords[b].bass;
            // Each row is start step, length in steps and semitones above the root. The last two,
            // 7 and 10, climb towards the next bar: 45 and 48 over a root of 38.
            constexpr std::array<std::array<int, 3>, 12> gallop{{{0, 2, 0}, {2, 1, 0}, {3, 1, 0}, {4, 2, 12}, {6, 1, 0}, {7, 1, 0},
                                                                {8, 2, 0}, {10, 1, 0}, {11, 1, 0}, {12, 2, 12}, {14, 1, 7}, {15, 1, 10}}};
            // At 0.85 of its slot plus the release, an eighth ends just before the next note,
            // while a sixteenth runs about 14 ms into it.
            for (const auto& g : gallop) mix_into(bass, bass_note(r + g[2], g[1] * step_s * 0.85), at(b, g[0]), 1.0, wrap);

            // Held 0.05 s short of the bar with a 0.35 s release, a chord fades out 0.3 s into the
            // next bar, just as the next chord completes its 0.3 s rise.
            mix_into(pad, pad_chord(chords[b].pad, bar / static_cast<double>(kRate) - 0.05), at(b, 0), 1.0, wrap);
    }

    // the lead, in eighths
    const std::vector<Note> tune{{74, 3}, {69, 1}, {74, 2}, {77, 2},
                                 {77, 4}, {74, 2}, {70, 2},
                                 {72, 2}, {76, 2}, {79, 4},
                                 {81, 6}, {-1, 2},
                                 {74, 3}, {69, 1}, {74, 2}, {77, 2},
                                 {79, 2}, {77, 2}, {74, 4},
                                 {70, 2}, {74, 2}, {79, 4},
                                 {81, 4}, {76, 2}, {73, 2},
                                 {74, 2}, {77, 2}, {82, 4},
                                 {79, 2}, {76, 2}, {72, 4},
                                 {74, 2}, {79, 2}, {82, 2}, {81, 2},
                                 {81, 4}, {-1, 4}};
    int pos = 0;  // in sixteenths
    for (const auto& note : tune) {
        // A rest adds no sound but still moves `pos` on. Sounding notes are held 0.04 s short, and
        // their 0.12 s release overlaps whatever follows.
        if (note.pitch >= 0)
            mix_into(lead, brass_note(note.pitch, note.length * 2 * step_s - 0.04), at(pos / 16, pos % 16), 1.0, wrap);
        pos += note.length * 2;
    }
    }

    Buffer mix(total);
    for (int i = 0; i < total; ++i) mix[i] = 1.0 * drums[i] + 0.32 * bass[i] + 0.2 * lead[i] + 0.05 * pad[i];
    Biquad low_cut;
    // The bass's octave-down sine reaches 27.5 Hz on the low A, so this cut trims the deepest part
    // of the bass line.
    low_cut.highpass(35.0, 0.7);
    mix = run(mix, wrap, [&](double x) { return low_cut.process(x); });
    Reverb room(0.78, 0.4);
    const Buffer wet = run(mix, wrap, [&](double x) { return room.process(x); });
    for (int i = 0; i < total; ++i) mix[i] += 0.25 * wet[i];
    return mix;
}

Buffer render_music_battle() { return to_rms(music_battle_mix(0), -20.0, -3.0); }

}  // namespace soundgen
