// One-shot effects. Times are in seconds, levels relative; each ends by setting its own level.
#include <array>

#include "sounds.hpp"

namespace soundgen {

namespace {

double t_of(int i) { return static_cast<double>(i) / kRate; }

// Attack-then-exponential envelope that starts at `at`.
double strike(double t, double at, double attack, double tau) {
    if (t < at) return 0.0;
    const double u = t - at;
    return (1.0 - std::exp(-u / attack)) * std::exp(-u / tau);
}

}  // namespace

// Sword on flesh: a dull body thud under a short wet slash.
Buffer render_hit() {
    const int n = samples_for(0.35);
    Buffer out(n);
    Rng rng(101);
    Biquad thud_lp, slash_bp, wet_bp, wet_bp2;
    thud_lp.lowpass(420.0, 0.8);
    SmoothNoise wobble(102, 60.0);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = t_of(i);
        // thud: a falling low tone and a cushion of low noise
        const double f = 62.0 + 130.0 * std::exp(-t / 0.025);
        phase += kTwoPi * f / kRate;
        const double body = std::sin(phase) * strike(t, 0.004, 0.002, 0.075);
        const double punch = thud_lp.process(rng.bipolar()) * strike(t, 0.003, 0.001, 0.03);
        // slash: bright noise whose band falls as the edge goes through
        slash_bp.bandpass(3800.0 * std::exp(-t / 0.09) + 900.0, 1.1);
        const double slash = slash_bp.process(rng.bipolar()) * strike(t, 0.0, 0.003, 0.05);
        // wet: a narrow, wandering band a little later, like something giving way
        const double wf = 750.0 + 420.0 * wobble.next();
        wet_bp.bandpass(wf, 5.0);
        wet_bp2.bandpass(wf * 1.9, 4.0);
        const double src = rng.bipolar();
        const double wet = (wet_bp.process(src) + 0.6 * wet_bp2.process(src)) * strike(t, 0.018, 0.006, 0.07);
        out[i] = 1.0 * body + 1.4 * punch + 0.75 * slash + 1.3 * wet;
    }
    fade_ends(out, 0.0005, 0.04);
    return to_loudness(std::move(out), -14.0, -3.0);
}

// Blade on blade: a bright impact, then inharmonic partials ringing and beating.
Buffer render_parry() {
    const int n = samples_for(0.6);
    Buffer out(n);
    Rng rng(201);
    constexpr std::array<double, 9> ratios{1.0, 1.34, 1.93, 2.41, 2.87, 3.52, 4.11, 4.93, 5.78};
    constexpr double base = 930.0;
    std::array<double, ratios.size()> phase{}, phase2{};
    for (std::size_t k = 0; k < ratios.size(); ++k) {
        phase[k] = rng.uniform() * kTwoPi;
        phase2[k] = rng.uniform() * kTwoPi;
    }
    Biquad click_hp, scrape_bp;
    click_hp.highpass(2500.0, 0.7);
    for (int i = 0; i < n; ++i) {
        const double t = t_of(i);
        double ring = 0.0;
        for (std::size_t k = 0; k < ratios.size(); ++k) {
            const double f = base * ratios[k];
            const double tau = 0.22 / (1.0 + 0.4 * k);
            const double a = std::exp(-t / tau) / (1.0 + 0.25 * k);
            // a slightly detuned twin makes the ring shimmer
            ring += a * (std::sin(phase[k] + kTwoPi * f * t) + 0.5 * std::sin(phase2[k] + kTwoPi * (f + 2.5 + 1.5 * k) * t));
        }
        ring *= 1.0 - std::exp(-t / 0.0015);
        const double impact = click_hp.process(rng.bipolar()) * strike(t, 0.0, 0.0003, 0.007);
        scrape_bp.bandpass(5200.0 - 2500.0 * t, 2.5);
        const double scrape = scrape_bp.process(rng.bipolar()) * strike(t, 0.012, 0.01, 0.035);
        out[i] = 0.45 * ring + 1.2 * impact + 0.9 * scrape;
    }
    fade_ends(out, 0.0003, 0.08);
    return to_loudness(std::move(out), -14.0, -3.0);
}

// A thrown dagger: air noise in a band that rises as it nears and falls as it leaves, with the
// flutter of the spinning blade.
Buffer render_whoosh() {
    const int n = samples_for(0.5);
    Buffer out(n);
    Rng rng(301);
    Biquad bp1, bp2;
    constexpr double peak_at = 0.21;
    for (int i = 0; i < n; ++i) {
        const double t = t_of(i);
        const double near = std::exp(-std::pow((t - peak_at) / 0.11, 2.0));
        const double centre = 380.0 + 1500.0 * near - 120.0 * smoothstep(peak_at, 0.5, t);
        bp1.bandpass(centre, 1.4);
        bp2.bandpass(centre * 1.15, 2.0);
        const double air = bp2.process(bp1.process(rng.bipolar()));
        const double spin = 0.72 + 0.28 * std::cos(kTwoPi * 13.0 * t);
        const double env = std::pow(std::sin(kPi * std::min(t / 0.5, 1.0)), 1.5) * (0.35 + 0.65 * near);
        out[i] = air * env * spin;
    }
    fade_ends(out, 0.002, 0.03);
    return to_loudness(std::move(out), -15.0, -3.0);
}

// A dying cry: a voice on "ah" sliding down, with vibrato, strain and breath. Built from
// harmonics shaped by vocal formants, plus noise through the same formants.
Buffer render_scream() {
    const int n = samples_for(1.2);
    Buffer out(n);
    Rng rng(401);
    SmoothNoise jitter(402, 18.0), shimmer(403, 25.0);

    // pitch contour (time, Hz): a yelp up, a held cry, a long fall
    constexpr std::array<std::array<double, 2>, 7> contour{{{0.0, 330.0}, {0.06, 560.0}, {0.3, 545.0}, {0.6, 470.0},
                                                           {0.85, 360.0}, {1.05, 260.0}, {1.2, 210.0}}};
    auto f0_at = [&](double t) {
        for (std::size_t k = 1; k < contour.size(); ++k)
            if (t <= contour[k][0]) {
                const double u = (t - contour[k - 1][0]) / (contour[k][0] - contour[k - 1][0]);
                const double w = 0.5 - 0.5 * std::cos(kPi * u);
                return contour[k - 1][1] + (contour[k][1] - contour[k - 1][1]) * w;
            }
        return contour.back()[1];
    };
    // formants of an open "ah", closing towards "oh" as the voice fails
    constexpr std::array<double, 5> f_ah{820.0, 1250.0, 2650.0, 3400.0, 4400.0};
    constexpr std::array<double, 5> f_oh{600.0, 980.0, 2500.0, 3300.0, 4300.0};
    constexpr std::array<double, 5> bw{130.0, 150.0, 220.0, 280.0, 340.0};
    constexpr std::array<double, 5> gain{1.0, 0.75, 0.38, 0.26, 0.12};
    std::array<double, 5> fm{};
    auto formant_gain = [&](double f) {
        double g = 0.015;
        for (std::size_t k = 0; k < fm.size(); ++k) {
            const double d = (f - fm[k]) / (0.5 * bw[k]);
            g += gain[k] / std::sqrt(1.0 + d * d);
        }
        return g;
    };

    constexpr int max_h = 40;
    std::array<double, max_h + 1> start_phase{};
    for (auto& p : start_phase) p = rng.uniform() * kTwoPi;
    std::array<Biquad, 3> breath_bp;
    Biquad hiss_hp;
    hiss_hp.highpass(2500.0, 0.7);

    double phase = 0.0, sub_phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = t_of(i);
        const double fall = smoothstep(0.45, 1.2, t);
        for (std::size_t k = 0; k < fm.size(); ++k) fm[k] = f_ah[k] + (f_oh[k] - f_ah[k]) * fall;

        const double vib_depth = 0.022 + 0.03 * fall;
        const double vib = 1.0 + vib_depth * std::sin(kTwoPi * 5.6 * t) * smoothstep(0.05, 0.25, t);
        const double f0 = f0_at(t) * vib * (1.0 + 0.012 * jitter.next());
        phase += kTwoPi * f0 / kRate;
        if (phase > kTwoPi) phase -= kTwoPi;
        sub_phase += kPi * f0 / kRate;  // half the pitch: the rasp of a strained throat
        if (sub_phase > kTwoPi) sub_phase -= kTwoPi;

        const double tilt = 0.9 + 0.6 * fall;
        double voice = 0.0;
        for (int h = 1; h <= max_h; ++h) {
            const double fh = h * f0;
            if (fh > 9600.0) break;
            const double a = std::pow(static_cast<double>(h), -tilt) * formant_gain(fh) * (1.0 - smoothstep(8400.0, 9600.0, fh));
            voice += a * std::sin(h * phase + start_phase[h]);
        }
        double rasp = 0.0;
        for (int h = 1; h <= 12; h += 2) {
            const double fh = h * 0.5 * f0;
            rasp += std::pow(static_cast<double>(h), -1.2) * formant_gain(fh) * std::sin(h * sub_phase + start_phase[h]);
        }
        const double strain = 0.16 * smoothstep(0.04, 0.15, t) * (1.0 - 0.7 * fall);

        const double noise = rng.bipolar();
        double breath = 0.0;
        for (std::size_t k = 0; k < breath_bp.size(); ++k) {
            breath_bp[k].bandpass(fm[k], fm[k] / bw[k]);
            breath += gain[k] * breath_bp[k].process(noise);
        }
        breath += 0.25 * hiss_hp.process(noise);
        const double breathiness = 0.5 * (1.0 - smoothstep(0.0, 0.08, t)) + 0.12 + 0.45 * smoothstep(0.8, 1.2, t);

        const double voicing = smoothstep(0.0, 0.035, t) * (1.0 - smoothstep(0.85, 1.2, t) * 0.85) * (1.0 + 0.08 * shimmer.next());
        const double env = 1.0 - smoothstep(1.0, 1.2, t);
        out[i] = env * (voicing * (voice + strain * rasp) + breathiness * 2.2 * breath);
    }
    fade_ends(out, 0.003, 0.05);
    return to_loudness(std::move(out), -13.0, -3.0);
}

// A short dry tick for buttons.
Buffer render_click() {
    const int n = samples_for(0.05);
    Buffer out(n);
    Rng rng(501);
    Biquad hp;
    hp.highpass(3000.0, 0.7);
    for (int i = 0; i < n; ++i) {
        const double t = t_of(i);
        const double tick = std::sin(kTwoPi * 2300.0 * t) * std::exp(-t / 0.004);
        const double knock = std::sin(kTwoPi * 820.0 * t) * std::exp(-t / 0.008);
        const double snap = hp.process(rng.bipolar()) * std::exp(-t / 0.0015);
        out[i] = 0.6 * tick + 0.45 * knock + 0.5 * snap;
    }
    fade_ends(out, 0.0003, 0.015);
    return to_loudness(std::move(out), -20.0, -3.0);
}

// Soft warning: two short falling tones, over well before the end so it can repeat evenly.
Buffer render_low_stamina() {
    const int n = samples_for(0.5);
    Buffer out(n);
    struct Tone {
        double at, freq, level;
    };
    constexpr std::array<Tone, 2> tones{{{0.0, 659.26, 1.0}, {0.17, 493.88, 0.85}}};
    for (int i = 0; i < n; ++i) {
        const double t = t_of(i);
        double v = 0.0;
        for (const auto& tone : tones) {
            const double u = t - tone.at;
            if (u < 0.0 || u > 0.2) continue;
            const double env = (1.0 - std::exp(-u / 0.006)) * std::exp(-u / 0.055) * (1.0 - smoothstep(0.14, 0.2, u));
            const double w = kTwoPi * tone.freq * u;
            v += tone.level * env * (std::sin(w) + 0.25 * std::sin(2.0 * w) + 0.07 * std::sin(3.0 * w));
        }
        out[i] = v;
    }
    fade_ends(out, 0.0, 0.02);
    return to_loudness(std::move(out), -17.0, -3.0);
}

}  // namespace soundgen
