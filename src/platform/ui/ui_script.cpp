/*
 * Lets a script work buttons, toggles, sliders, dropdowns and fingers by name, by visible words or
 * by pixel. A command checks its arguments, finds its control, and then either calls the control's
 * own methods or queues pointer events on the input; a failure returns false with the reason in
 * `error`. Taps on buttons and on words are spread over frames: the command does the first half
 * and leaves an entry in UiScriptState, which ui_script_poll (fingers) or ui_script_begin_frame
 * (buttons) finishes later.
 */
#include "platform/ui/ui_script.hpp"

#include <charconv>
#include <cmath>

#include "platform/app/script.hpp"
#include "platform/core/number_io.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/ui_system.hpp"

namespace ew {
namespace {

using Line = ScriptRunner::Line;

// Infinity and NaN are refused here; the range test in slide would let a NaN through, as neither v
// < 0 nor v > 1 holds for it.
bool parse_double(const std::string& s, double& out) { return read_number(s, out) && std::isfinite(out); }

// Takes a whole decimal number or nothing: "12x" stops at the x, so the end check fails, and an
// empty string or a value too big for long long gives an error code.
bool parse_int(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

SceneObject* find_object(App& app, const std::string& name, std::string* error) {
    Scene* scene = app.scene();
    if (!scene) {
        *error = "no scene is loaded";
        return nullptr;
    }
    if (SceneObject* o = scene->find(name)) return o;
    *error = scene->find_any(name) ? "'" + name + "' is hidden" : "no object named '" + name + "'";
    return nullptr;
}

template <class T>
T* find_control(App& app, const Line& line, const char* what, std::string* error) {
    SceneObject* o = find_object(app, line.args[0], error);
    if (!o) return nullptr;
    T* t = o->try_get<T>();
    if (!t || !t->enabled()) {
        *error = "'" + line.args[0] + "' is not " + what;
        return nullptr;
    }
    return t;
}

// Lays the scene out afresh, because the spots looked up next come from the last layout and the
// scene may have changed since. The caller has checked that a scene is loaded.
UiSystem& laid_out_ui(App& app) {
    UiSystem& ui = app.scene()->system<UiSystem>();
    ui.layout(app.service<UiScriptState>().screen);
    return ui;
}

bool need(const Line& line, std::size_t n, const char* form, std::string* error) {
    if (line.args.size() == n) return true;
    *error = "'" + line.command + "' wants: " + form;
    return false;
}

// Holds the button down under the script's own pointer number. tap calls this too with its own
// line, which is why the wanted form is built from line.command.
bool press(App& app, const Line& line, std::string* error) {
    if (!need(line, 1, std::string(line.command + " NAME").c_str(), error)) return false;
    Button* b = find_control<Button>(app, line, "a button", error);
    if (!b) return false;
    if (!b->interactable) {
        *error = "'" + line.args[0] + "' cannot be pressed now (not interactable)";
        return false;
    }
    if (b->is_pressed()) {
        *error = "'" + line.args[0] + "' is already pressed";
        return false;
    }
    b->pointer_down(UiScriptState::kScriptPointer);
    return true;
}

bool release(App& app, const Line& line, std::string* error) {
    if (!need(line, 1, "release NAME", error)) return false;
    Button* b = find_control<Button>(app, line, "a button", error);
    if (!b) return false;
    if (b->pressed_by() != UiScriptState::kScriptPointer) {
        *error = "'" + line.args[0] + "' was not pressed by the script";
        return false;
    }
    // The true says the pointer was lifted over the button, as UiSystem::pointer_up passes when
    // the finger is still on it.
    b->pointer_up(UiScriptState::kScriptPointer, true);
    return true;
}

// A disabled component is passed over for the next kind, but a button that cannot be pressed ends
// the command. Toggles and dropdowns change at once, while a button needs a later release.
bool tap(App& app, const Line& line, std::string* error) {
    if (!need(line, 1, "tap NAME", error)) return false;
    SceneObject* o = find_object(app, line.args[0], error);
    if (!o) return false;
    auto& state = app.service<UiScriptState>();
    if (Button* b = o->try_get<Button>(); b && b->enabled()) {
        if (!press(app, line, error)) return false;
        // A tap made at frame count 10 is due at 12: ui_script_begin_frame keeps the entry while
        // the count is 10 or 11.
        state.release_next.push_back({b, app.time().frame_count() + 2});
    } else if (Toggle* t = o->try_get<Toggle>(); t && t->enabled()) {
        if (!t->interactable) {
            *error = "'" + line.args[0] + "' cannot be switched now (not interactable)";
            return false;
        }
        t->set_on(!t->is_on);
    } else if (Dropdown* d = o->try_get<Dropdown>(); d && d->enabled()) {
        if (!d->interactable) {
            *error = "'" + line.args[0] + "' cannot be opened now (not interactable)";
            return false;
        }
        d->open = !d->open;
    } else {
        *error = "'" + line.args[0] + "' has no button, toggle or dropdown to tap";
        return false;
    }
    // The press is seen by one frame, the release by the next; the script goes on after that.
    app.script()->wait_frames(2);
    return true;
}

// Rectangles that do not meet give a zero width or height instead of a negative one, which
// try_spot tests for. {0, 0, 100, 50} and {80, 40, 100, 50} give {80, 40, 20, 10}.
Rect overlap(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

std::optional<Vec2> text_tap_spot(App& app, const std::string& text, std::string* error) {
    if (!app.scene()) {
        *error = "no scene is loaded";
        return std::nullopt;
    }
    UiSystem& ui = laid_out_ui(app);
    const Rect screen{0, 0, ui.screen().x, ui.screen().y};
    std::string covered;
    bool seen = false;
    // Offers the middle of the part on screen and accepts it when a hit test there finds the
    // wanted control, so a control under a dialog is turned down even though its words are laid
    // out.
    auto try_spot = [&](Rect spot, Component* want, Dropdown* popup, int option) -> std::optional<Vec2> {
        spot = overlap(spot, screen);
        if (spot.w <= 0 || spot.h <= 0) return std::nullopt;
        seen = true;
        const Vec2 at{spot.x + spot.w * 0.5f, spot.y + spot.h * 0.5f};
        const UiSystem::Hit h = ui.hit(at);
        // An option must match by list and by number. For a plain control `popup` has to be empty
        // too, because a hit on an open list also names its dropdown as the control.
        if (popup ? (h.popup == popup && h.option == option) : (h.control == want && !h.popup)) return at;
        if (covered.empty()) covered = h.object ? h.object->path() : std::string("nothing that takes a tap");
        return std::nullopt;
    };
    std::optional<Vec2> at;
    // An open list lies over everything: its options first.
    for (Dropdown* d : app.scene()->find_components<Dropdown>()) {
        if (!d->open || !d->enabled()) continue;
        for (int i = 0; i < static_cast<int>(d->options.size()) && !at; ++i)
            if (d->options[i] == text)
                if (auto r = ui.option_rect(*d, i)) at = try_spot(*r, d, d, i);
    }
    // Then labels and captions, topmost first.
    std::vector<std::pair<SceneObject*, Component*>> found;
    for (Label* l : app.scene()->find_components<Label>())
        if (l->enabled() && l->text == text)
            if (Component* c = control_of(l->object())) found.push_back({&l->object(), c});
    for (Dropdown* d : app.scene()->find_components<Dropdown>())
        if (d->enabled() && d->caption() == text) found.push_back({&d->object(), d});
    // Read from the back, so dropdown captions are tried before labels, and later finds before
    // earlier ones.
    for (auto it = found.rbegin(); it != found.rend() && !at; ++it) {
        auto [obj, ctl] = *it;
        // Words on a plain list card lead to the ScrollList, which is_interactable refuses, so
        // they are not tapped.
        if (!ctl->active_and_enabled() || !is_interactable(ctl)) continue;
        auto lr = ui.visible_rect(*obj);
        auto cr = ui.visible_rect(ctl->object());
        if (!lr || !cr) continue;
        at = try_spot(overlap(*lr, *cr), ctl, nullptr, -1);
    }
    if (!at) {
        if (!covered.empty()) *error = "the control showing '" + text + "' is covered by " + covered;
        else if (seen || !found.empty()) *error = "no control showing '" + text + "' can be tapped now";
        else *error = "no visible control shows '" + text + "'";
    }
    return at;
}

namespace {

// Sends a finger through the input, so the tap meets the same hit test and captures as a real one,
// unlike tap, which calls the control directly. The words come from line.rest and not from the
// split arguments.
bool tap_text(App& app, const Line& line, std::string* error) {
    const std::string& text = line.rest;
    if (text.empty()) {
        *error = "'tap-text' wants: tap-text TEXT";
        return false;
    }
    const std::optional<Vec2> at = text_tap_spot(app, text, error);
    if (!at) return false;
    app.input().queue_pointer(UiScriptState::kScriptFinger, *at, Input::kPointerDown);
    // The lift is left to the next ui_script_poll and goes to the same spot, so the finger does
    // not drag.
    app.service<UiScriptState>().lift_next.push_back({UiScriptState::kScriptFinger, *at});
    app.script()->wait_frames(2);
    return true;
}

bool select(App& app, const Line& line, std::string* error) {
    if (!need(line, 2, "select NAME INDEX", error)) return false;
    Dropdown* d = find_control<Dropdown>(app, line, "a dropdown", error);
    if (!d) return false;
    long long i = 0;
    if (!parse_int(line.args[1], i) || i < 0 || i >= static_cast<long long>(d->options.size())) {
        *error = "'" + line.args[0] + "' has options 0 to " + std::to_string(static_cast<long>(d->options.size()) - 1) +
                 ", got '" + line.args[1] + "'";
        return false;
    }
    if (!d->interactable) {
        *error = "'" + line.args[0] + "' cannot be changed now (not interactable)";
        return false;
    }
    d->open = false;
    d->set_value(static_cast<int>(i));
    return true;
}

bool slide(App& app, const Line& line, std::string* error) {
    if (!need(line, 2, "slide NAME VALUE", error)) return false;
    Slider* s = find_control<Slider>(app, line, "a slider", error);
    if (!s) return false;
    double v = 0;
    if (!parse_double(line.args[1], v) || v < 0 || v > 1) {
        *error = "'slide' wants a value from 0 to 1, got '" + line.args[1] + "'";
        return false;
    }
    if (!s->interactable) {
        *error = "'" + line.args[0] + "' cannot be moved now (not interactable)";
        return false;
    }
    s->set_value(static_cast<float>(v));
    return true;
}

// Queues one raw pointer event and asks for no wait, unlike tap and tap-text, so the script sets
// the pace of a gesture itself.
bool touch(App& app, const Line& line, std::string* error) {
    if (!need(line, 4, "touch down|move|up ID X Y", error)) return false;
    const std::string& how = line.args[0];
    const int phase = how == "down" ? Input::kPointerDown : how == "move" ? Input::kPointerMove
                      : how == "up"  ? Input::kPointerUp
                                     : -1;
    if (phase < 0) {
        *error = "'touch' wants down, move or up, got '" + how + "'";
        return false;
    }
    long long id = 0;
    // Numbers below zero are refused, which keeps a scripted finger apart from kScriptPointer and
    // kScriptFinger, both negative.
    if (!parse_int(line.args[1], id) || id < 0) {
        *error = "'touch' wants a finger number of 0 or more, got '" + line.args[1] + "'";
        return false;
    }
    double x = 0, y = 0;
    if (!parse_double(line.args[2], x) || !parse_double(line.args[3], y)) {
        *error = "'touch' wants X and Y in window pixels, got '" + line.args[2] + " " + line.args[3] + "'";
        return false;
    }
    app.input().queue_pointer(id, {static_cast<float>(x), static_cast<float>(y)}, phase);
    return true;
}

}  // namespace

void register_ui_commands() {
    ScriptRunner::register_command("press", press);
    ScriptRunner::register_command("release", release);
    ScriptRunner::register_command("tap", tap);
    ScriptRunner::register_command("tap-text", tap_text);
    ScriptRunner::register_command("select", select);
    ScriptRunner::register_command("slide", slide);
    ScriptRunner::register_command("touch", touch);
}

// Must come before the script in a frame: run after it, the finger that tap-text has just put down
// would be lifted in the same frame. Without the state nothing has been started.
void ui_script_poll(App& app) {
    auto* state = app.try_service<UiScriptState>();
    if (!state) return;
    for (auto& [id, at] : state->lift_next) app.input().queue_pointer(id, at, Input::kPointerUp);
    state->lift_next.clear();
}

void ui_script_begin_frame(App& app) {
    auto* state = app.try_service<UiScriptState>();
    if (!state) return;
    const std::uint64_t now = app.time().frame_count();
    // An entry goes away once it is due, even when its button has been destroyed meanwhile and the
    // Ref gives null.
    std::erase_if(state->release_next, [&](const UiScriptState::Release& r) {
        if (r.due_frame > now) return false;
        if (Button* b = r.button.get()) b->pointer_up(UiScriptState::kScriptPointer, true);
        return true;
    });
}

}  // namespace ew
