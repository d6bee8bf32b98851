#pragma once
// Small signal-processing kit for the sound generator. Everything is plain double arithmetic
// with our own noise source, so a given build always renders the same samples.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace soundgen {

constexpr int kRate = 22050;
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Buffer = std::vector<double>;

inline int samples_for(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
inline double db_to_gain(double db) { return std::pow(10.0, db / 20.0); }
inline double midi_to_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline double smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// xorshift64: the library's engines and distributions are not required to agree across
// implementations, this one is.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
        if (s_ == 0) s_ = 0x2545F4914F6CDD1Dull;
        for (int i = 0; i < 8; ++i) next();
    }
    std::uint64_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return s_;
    }
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double bipolar() { return uniform() * 2.0 - 1.0; }

private:
    std::uint64_t s_;
};

// Noise that wanders smoothly: a new random target every `hold` samples, eased towards.
class SmoothNoise {
public:
    SmoothNoise(std::uint64_t seed, double rate_hz) : rng_(seed), hold_(std::max(1, static_cast<int>(kRate / rate_hz))) {
        from_ = rng_.bipolar();
        to_ = rng_.bipolar();
    }
    double next() {
        if (pos_ == hold_) {
            pos_ = 0;
            from_ = to_;
            to_ = rng_.bipolar();
        }
        const double t = static_cast<double>(pos_++) / hold_;
        const double w = 0.5 - 0.5 * std::cos(kPi * t);
        return from_ + (to_ - from_) * w;
    }

private:
    Rng rng_;
    int hold_;
    int pos_ = 0;
    double from_ = 0.0, to_ = 0.0;
};

// Second-order filter (the usual audio cookbook forms); coefficients may change per sample for
// sweeps.
class Biquad {
public:
    void lowpass(double f, double q) { design(f, q, Kind::Low); }
    void highpass(double f, double q) { design(f, q, Kind::High); }
    void bandpass(double f, double q) { design(f, q, Kind::Band); }
    void peak(double f, double q, double gain_db) {
        const double a = std::pow(10.0, gain_db / 40.0);
        const double w = kTwoPi * clamp_f(f) / kRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        set(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
    }
    double process(double x) {
        const double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    enum class Kind { Low, High, Band };
    static double clamp_f(double f) { return std::clamp(f, 10.0, kRate * 0.47); }
    void design(double f, double q, Kind kind) {
        const double w = kTwoPi * clamp_f(f) / kRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        switch (kind) {
        case Kind::Low: set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha); break;
        case Kind::High: set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha); break;
        case Kind::Band: set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha); break;
        }
    }
    void set(double b0, double b1, double b2, double a0, double a1, double a2) {
        b0_ = b0 / a0;
        b1_ = b1 / a0;
        b2_ = b2 / a0;
        a1_ = a1 / a0;
        a2_ = a2 / a0;
    }
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

class OnePoleLowpass {
public:
    explicit OnePoleLowpass(double f) { set(f); }
    void set(double f) { a_ = 1.0 - std::exp(-kTwoPi * f / kRate); }
    double process(double x) { return y_ += a_ * (x - y_); }

private:
    double a_ = 1.0;
    double y_ = 0.0;
};

// Band-limited sawtooth (polyBLEP), so high notes do not alias into hiss.
class Saw {
public:
    explicit Saw(double phase = 0.0) : phase_(phase) {}
    double next(double freq) {
        const double dt = freq / kRate;
        double y = 2.0 * phase_ - 1.0 - blep(phase_, dt);
        phase_ += dt;
        if (phase_ >= 1.0) phase_ -= 1.0;
        return y;
    }

private:
    static double blep(double t, double dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - dt) {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }
        return 0.0;
    }
    double phase_;
};

// A plucked string: a noise burst circulating in a tuned, slightly lossy delay loop.
// `brightness` 0..1 colours the burst, `pluck_pos` (0..0.5) hollows it like plucking off the
// middle, `t60` is the time the note takes to fall by 60 dB.
inline Buffer pluck(double freq, double seconds, double brightness, double pluck_pos, double t60,
                    std::uint64_t seed) {
    const double period = kRate / freq;
    const int n = std::max(2, static_cast<int>(std::floor(period - 0.6)));
    const double frac = period - 0.5 - n;  // the averaging filter adds half a sample
    const double c = (1.0 - frac) / (1.0 + frac);
    const double loss = std::pow(10.0, -3.0 / (t60 * freq));

    Rng rng(seed);
    OnePoleLowpass colour(300.0 + brightness * 9000.0), colour2(300.0 + brightness * 9000.0);
    std::vector<double> burst(n);
    for (auto& v : burst) v = colour2.process(colour.process(rng.bipolar()));
    const int offset = std::max(1, static_cast<int>(std::lround(pluck_pos * n)));
    std::vector<double> line(n);
    double mean = 0.0;
    for (int i = 0; i < n; ++i) {
        line[i] = burst[i] - (i >= offset ? burst[i - offset] : 0.0);
        mean += line[i];
    }
    mean /= n;
    for (auto& v : line) v -= mean;  // no DC left to ring on

    const int len = samples_for(seconds);
    Buffer out(len);
    int idx = 0;
    double prev = 0.0, ap_x = 0.0, ap_y = 0.0;
    for (int i = 0; i < len; ++i) {
        const double cur = line[idx];
        out[i] = cur;
        const double avg = 0.5 * (cur + prev);
        prev = cur;
        const double ap = c * avg + ap_x - c * ap_y;
        ap_x = avg;
        ap_y = ap;
        line[idx] = loss * ap;
        if (++idx == n) idx = 0;
    }
    return out;
}

// A small mono room (parallel damped combs into allpasses).
class Reverb {
public:
    explicit Reverb(double feedback = 0.8, double damping = 0.3) : feedback_(feedback), damping_(damping) {
        for (int d : {557, 593, 641, 677, 709, 743}) combs_.push_back({std::vector<double>(d), 0, 0.0});
        for (int d : {113, 277, 349}) allpasses_.push_back({std::vector<double>(d), 0});
    }
    double process(double x) {
        double sum = 0.0;
        for (auto& c : combs_) {
            const double y = c.line[c.pos];
            c.store = y * (1.0 - damping_) + c.store * damping_;
            c.line[c.pos] = x + c.store * feedback_;
            if (++c.pos == static_cast<int>(c.line.size())) c.pos = 0;
            sum += y;
        }
        double y = sum / combs_.size();
        for (auto& a : allpasses_) {
            const double b = a.line[a.pos];
            a.line[a.pos] = y + b * 0.5;
            y = b - y * 0.5;
            if (++a.pos == static_cast<int>(a.line.size())) a.pos = 0;
        }
        return y;
    }

private:
    struct Comb {
        std::vector<double> line;
        int pos;
        double store;
    };
    struct Allpass {
        std::vector<double> line;
        int pos;
    };
    double feedback_, damping_;
    std::vector<Comb> combs_;
    std::vector<Allpass> allpasses_;
};

// Adds `src` into `dst` starting at `start`; with `wrap` the part past the end comes round to
// the beginning, which is how a loop keeps the tails of its last notes.
inline void mix_into(Buffer& dst, const Buffer& src, long start, double gain, bool wrap) {
    const long n = static_cast<long>(dst.size());
    for (long i = 0; i < static_cast<long>(src.size()); ++i) {
        long j = start + i;
        if (wrap) {
            j %= n;
            if (j < 0) j += n;
        } else if (j < 0 || j >= n) {
            continue;
        }
        dst[j] += src[i] * gain;
    }
}

// Runs a stateful process over a loop as if it had been playing for a while, so its state at
// the end of the loop is the state it starts with: feed the loop three times, keep the last.
template <class Process>
Buffer process_loop(const Buffer& loop, Process&& process) {
    const std::size_t n = loop.size();
    Buffer out(n);
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < n; ++i) {
            const double y = process(loop[i]);
            if (round == 2) out[i] = y;
        }
    return out;
}

inline double peak_of(const Buffer& b) {
    double p = 0.0;
    for (double v : b) p = std::max(p, std::abs(v));
    return p;
}

inline double rms_of(const Buffer& b) {
    double s = 0.0;
    for (double v : b) s += v * v;
    return b.empty() ? 0.0 : std::sqrt(s / b.size());
}

// Gentle fade at both ends so a one-shot starts and stops on silence.
inline void fade_ends(Buffer& b, double in_s, double out_s) {
    const int fin = std::min<int>(samples_for(in_s), b.size());
    const int fout = std::min<int>(samples_for(out_s), b.size());
    for (int i = 0; i < fin; ++i) b[i] *= static_cast<double>(i) / fin;
    for (int i = 0; i < fout; ++i) {
        const double t = static_cast<double>(i + 1) / fout;  // the last sample ends at zero
        b[b.size() - fout + i] *= 0.5 + 0.5 * std::cos(kPi * t);
    }
}

}  // namespace soundgen
