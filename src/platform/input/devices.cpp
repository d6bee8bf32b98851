#include "platform/input/devices.hpp"

#include <SDL.h>

#include "platform/input/input.hpp"

namespace ew {
namespace {

// The game's keys: j/l walk, i high attack, k low attack, w high guard (held), a kick, d throw,
// escape pause.
const char* key_of_button(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "j";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "l";
        case SDL_CONTROLLER_BUTTON_X: return "i";
        case SDL_CONTROLLER_BUTTON_A: return "k";
        case SDL_CONTROLLER_BUTTON_Y: return "w";
        case SDL_CONTROLLER_BUTTON_B: return "a";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "d";
        case SDL_CONTROLLER_BUTTON_START: return "escape";
        default: return nullptr;
    }
}

// The controller's own names, for menus (their focus), beside the game keys above.
const char* pad_name_of_button(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "pad_up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "pad_down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "pad_left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "pad_right";
        case SDL_CONTROLLER_BUTTON_A: return "pad_a";
        case SDL_CONTROLLER_BUTTON_B: return "pad_b";
        default: return nullptr;
    }
}

// The stick counts as pushed past half way and as released below a third, so a resting
// stick near the edge does not chatter.
constexpr Sint16 kStickOn = 16000;
constexpr Sint16 kStickOff = 11000;

}  // namespace

const std::vector<DeviceInput::Binding>& DeviceInput::controller_mapping() {
    static const std::vector<Binding> m = {
        {"D-pad left / left stick left", "j"}, {"D-pad right / left stick right", "l"},
        {"X (west)", "i"},                     {"A (south)", "k"},
        {"Y (north), held", "w"},              {"B (east)", "a"},
        {"Right shoulder", "d"},               {"Start", "escape"},
    };
    return m;
}

DeviceInput::~DeviceInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

void DeviceInput::pad_key(Input& input, const std::string& key, bool down) {
    int& n = pad_holds_[key];
    if (down) {
        if (n++ == 0) input.queue_key(key, true);
    } else if (n > 0 && --n == 0) {
        input.queue_key(key, false);
    }
}

void DeviceInput::handle(const SDL_Event& e, Input& input, Vec2 w2p, Vec2 pixels) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!e.key.repeat) input.queue_key(SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            input.queue_pointer(Input::kMouse, {e.button.x * w2p.x, e.button.y * w2p.y},
                                e.type == SDL_MOUSEBUTTONDOWN ? Input::kPointerDown : Input::kPointerUp);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
            input.queue_pointer(Input::kMouse, {e.motion.x * w2p.x, e.motion.y * w2p.y}, Input::kPointerMove);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int phase = e.type == SDL_FINGERDOWN ? Input::kPointerDown
                              : e.type == SDL_FINGERUP ? Input::kPointerUp
                                                       : Input::kPointerMove;
            // Finger ids are not negative on any platform we know; keep them clear of the mouse.
            std::int64_t id = static_cast<std::int64_t>(e.tfinger.fingerId);
            if (id < 0) id = -id + 1000;
            input.queue_pointer(id, {e.tfinger.x * pixels.x, e.tfinger.y * pixels.y}, phase);
            break;
        }
        case SDL_WINDOWEVENT:
            // Out of focus no key-up, button-up or pad event arrives: let go of all of it now,
            // or a fighter would walk on until the key is pressed and released again.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                pad_holds_.clear();
                for (auto& [pad, s] : stick_) s = 0;
                input.release_all();
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                // Whatever the controllers held is let go.
                for (auto& [key, n] : pad_holds_)
                    if (n > 0) input.queue_key(key, false), n = 0;
                for (auto& [pad, s] : stick_) s = 0;
                for (auto& [pad, s] : stick_y_) s = 0;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const char* key = key_of_button(e.cbutton.button))
                pad_key(input, key, e.type == SDL_CONTROLLERBUTTONDOWN);
            if (const char* name = pad_name_of_button(e.cbutton.button))
                pad_key(input, name, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            // Left stick sideways: walk keys and the pad's left / right; up and down: pad_up / pad_down.
            const bool x = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
            if (!x && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
            int& s = (x ? stick_ : stick_y_)[e.caxis.which];
            int now = s;
            if (e.caxis.value <= -kStickOn) now = -1;
            else if (e.caxis.value >= kStickOn) now = 1;
            else if (e.caxis.value > -kStickOff && e.caxis.value < kStickOff) now = 0;
            if (now == s) break;
            auto press = [&](int side, bool down) {
                if (x) {
                    pad_key(input, side < 0 ? "j" : "l", down);
                    pad_key(input, side < 0 ? "pad_left" : "pad_right", down);
                } else {
                    pad_key(input, side < 0 ? "pad_up" : "pad_down", down);
                }
            };
            if (s != 0) press(s, false);
            if (now != 0) press(now, true);
            s = now;
            break;
        }
        default: break;
    }
}

}  // namespace ew
