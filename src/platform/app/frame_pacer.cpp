/*
 * Turns a frame's duration into the sleep that fills its minimum period.
 */
#include "platform/app/frame_pacer.hpp"

namespace ew {

double frame_wait(double frame_seconds, double display_hz) {
    // At 60 Hz the period is 0.9 / 60 = 15 ms, so a 4 ms frame waits 11 ms.
    const double period = display_hz > 0 ? 0.9 / display_hz : 1.0 / kFrameCapHz;
    return frame_seconds < period ? period - frame_seconds : 0.0;
}

}  // namespace ew
