#pragma once
// How long a window run waits after each frame. With vsync the display paces the frames; without
// it frames are capped at 60 a second, so rules that draw a chance every frame play as they do in
// headless runs.
namespace ew {

inline constexpr double kFrameCapHz = 60.0;

// Seconds to sleep after a frame that took `frame_seconds` from its start to its present.
// `display_hz` is the display's rate when presenting waits for it (vsync), 0 when it does not.
// With vsync the wait only bites when a present returns at once (a minimised window, a software
// renderer that only claims vsync): the loop is held a little under the display's rate
// instead of spinning, and never fights a present that did wait.
double frame_wait(double frame_seconds, double display_hz);

}  // namespace ew
