#pragma once
// Turns the platform's device events into the game's keys and pointers. Keyboard keys pass by
// their own names; the mouse is pointer Input::kMouse; each finger is a pointer by its id;
// game controllers play the game's keys (see controller_mapping()).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/math.hpp"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace ew {

class Input;

class DeviceInput {
public:
    DeviceInput() = default;
    ~DeviceInput();
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    // `window_to_pixels` converts mouse coordinates (window points) to drawing pixels;
    // `pixels` is the drawing size, for the normalised finger coordinates.
    void handle(const SDL_Event& e, Input& input, Vec2 window_to_pixels, Vec2 pixels);

    struct Binding {
        const char* control;  // controller button or stick, as the README names it
        const char* key;      // the game's key
    };
    static const std::vector<Binding>& controller_mapping();

private:
    void pad_key(Input& input, const std::string& key, bool down);
    std::map<std::int32_t, SDL_GameController*> pads_;
    std::map<std::string, int> pad_holds_;               // key -> controller inputs holding it
    std::map<std::int32_t, int> stick_;                  // controller -> -1 left, 0, +1 right
    std::map<std::int32_t, int> stick_y_;                // controller -> -1 up, 0, +1 down
};

}  // namespace ew
