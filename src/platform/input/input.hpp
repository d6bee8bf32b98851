#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"

namespace ew {

// Keys and pointers as the game sees them in one frame. Devices and scripts feed events;
// begin_frame applies them, so "went down in this frame" holds for exactly one frame.
class Input {
public:
    // Keys are named as the platform names them, lower case: "w", "space", "escape", "f11".
    // A game controller also reports its own names beside the game keys it plays: "pad_up",
    // "pad_down", "pad_left", "pad_right" (D-pad or left stick), "pad_a", "pad_b".
    static std::string normalise_key(std::string_view name);
    static bool is_known_key(std::string_view name);

    bool key_down(std::string_view key) const;  // went down in this frame
    bool key_up(std::string_view key) const;    // went up in this frame
    bool key_held(std::string_view key) const;
    // Takes a key's press of this frame away from everyone who asks after this (the interface
    // used it: the Escape that closed a dialog does not also pause the game).
    void consume(std::string_view key);

    // A finger, or the mouse as pointer id kMouse. Positions in window pixels, y down.
    static constexpr std::int64_t kMouse = -1;
    struct Pointer {
        std::int64_t id = 0;
        Vec2 position;
        bool down = false;
        bool pressed = false;   // went down in this frame
        bool released = false;  // went up in this frame
    };
    const std::vector<Pointer>& pointers() const { return pointers_; }
    const Pointer* pointer(std::int64_t id) const;

    // --- feeding (devices, scripts, tests) ---
    void queue_key(std::string_view key, bool down);
    void queue_pointer(std::int64_t id, Vec2 position, int phase);  // phase: 0 down, 1 move, 2 up
    static constexpr int kPointerDown = 0, kPointerMove = 1, kPointerUp = 2;
    // Applies queued events as this frame's input; called once at the start of every frame.
    void begin_frame();
    void clear();
    // Lets go of every key and pointer held (or queued down) now: next frame sees them go up.
    // For when the window loses focus, after which their up events never arrive.
    void release_all();

private:
    struct KeyEvent {
        std::string key;
        bool down;
    };
    struct PointerEvent {
        std::int64_t id;
        Vec2 position;
        int phase;
    };
    std::vector<KeyEvent> key_queue_;
    std::vector<PointerEvent> pointer_queue_;
    std::set<std::string, std::less<>> held_, went_down_, went_up_;
    std::vector<Pointer> pointers_;
};

}  // namespace ew
