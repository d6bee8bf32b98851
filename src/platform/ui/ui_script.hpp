#pragma once
// The script commands that work the user interface: press, release, tap, tap-text, select,
// slide and touch. The presenter registers them and drives their next-frame halves.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/app.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace ew {

class Button;

// What a script has started and the next frame must finish.
class UiScriptState : public Service {
public:
    explicit UiScriptState(App&) {}
    static constexpr std::int64_t kScriptPointer = -2;  // press/release by name
    static constexpr std::int64_t kScriptFinger = -3;   // tap-text, a finger on the screen
    Vec2 screen{1280, 720};                             // drawing size, set by the presenter
    struct Release {
        Ref<Button> button;
        std::uint64_t due_frame;  // released in the frame with this count
    };
    std::vector<Release> release_next;
    std::vector<std::pair<std::int64_t, Vec2>> lift_next;
};

void register_ui_commands();
// Where a finger would tap to hit the visible words TEXT, as tap-text does: a label on or under a
// control, a dropdown's caption, or an option of an open dropdown (drawing pixels, y down).
// Nothing, with the reason in `error`, when no such control can be tapped now.
std::optional<Vec2> text_tap_spot(App& app, const std::string& text, std::string* error);
// At the start of a frame, before the script runs: fingers lifted by last frame's taps.
void ui_script_poll(App& app);
// After input is applied, before update: buttons released by last frame's taps.
void ui_script_begin_frame(App& app);

}  // namespace ew
