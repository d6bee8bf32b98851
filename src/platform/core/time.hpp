#pragma once
#include <cstdint>

namespace ew {

// Clocks of one application run. Real time advances by the frame's duration (a virtual one in
// headless runs); game time by the same times the time scale.
class Time {
public:
    static constexpr float kFixedStep = 0.02f;  // seconds of game time per physics step

    double real_time() const { return real_time_; }
    double game_time() const { return game_time_; }
    float time_scale() const { return time_scale_; }
    void set_time_scale(float s) { time_scale_ = s < 0 ? 0 : s; }
    // Seconds of game time this frame; inside fixed_update, the fixed step.
    float delta() const { return in_fixed_ ? kFixedStep : frame_game_dt_; }
    float real_delta() const { return frame_real_dt_; }
    float fixed_delta() const { return kFixedStep; }
    std::uint64_t frame_count() const { return frame_count_; }
    std::uint64_t fixed_step_count() const { return fixed_count_; }

    // Called by the main loop only.
    void begin_frame(float real_dt) {
        frame_real_dt_ = real_dt;
        frame_game_dt_ = real_dt * time_scale_;
        real_time_ += real_dt;
        game_time_ += frame_game_dt_;
        accumulator_ += frame_game_dt_;
        ++frame_count_;
    }
    bool take_fixed_step() {
        // A small tolerance so that 50 steps fit in exactly one second of frames.
        if (accumulator_ + 1e-7 < kFixedStep) return false;
        accumulator_ -= kFixedStep;
        ++fixed_count_;
        return true;
    }
    void drop_backlog() { accumulator_ = 0; }
    void set_in_fixed(bool on) { in_fixed_ = on; }

private:
    double real_time_ = 0;
    double game_time_ = 0;
    double accumulator_ = 0;
    float time_scale_ = 1.0f;
    float frame_real_dt_ = 0;
    float frame_game_dt_ = 0;
    std::uint64_t frame_count_ = 0;
    std::uint64_t fixed_count_ = 0;
    bool in_fixed_ = false;
};

}  // namespace ew
