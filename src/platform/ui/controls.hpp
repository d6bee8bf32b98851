#pragma once
// The user-interface components. Objects under a Canvas place themselves with a UiRect; the
// controls below draw and take pointer input. Events are plain lists of callbacks.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/render/sprite.hpp"

namespace ew {

template <class... Args>
struct Event {
    std::vector<std::function<void(Args...)>> handlers;
    void add(std::function<void(Args...)> f) { handlers.push_back(std::move(f)); }
    void operator()(Args... args) const {
        const auto copy = handlers;  // a handler may add more
        for (const auto& h : copy) h(args...);
    }
};

// Root of a screen-space user interface laid out for a reference resolution scaled to the screen.
class Canvas : public Component {
public:
    Vec2 reference_resolution{1920, 1080};
    int sorting_order = 0;  // canvases with a higher order are drawn above and hit first
    const char* kind() const override { return "Canvas"; }
};

// The rectangle of a UI object inside its parent's rectangle, in canvas units. The object's
// transform local_position is the offset of the pivot from the anchor point.
class UiRect : public Component {
public:
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};  // added to the anchors' span (the size when the anchors meet)
    const char* kind() const override { return "UiRect"; }
};

enum class TextAlign { left, center, right };

class Label : public Component {
public:
    std::string text;
    float font_size = 36;  // canvas units
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::center;
    bool wrap = true;
    bool shrink_to_fit = false;
    bool bold = false;
    const char* kind() const override { return "Label"; }
    void dump(DumpWriter& out) const override;
};

class Image : public Component {
public:
    Sprite sprite;           // empty: a plain rectangle of `color`
    Color color{1, 1, 1, 1};
    float fill = 1.0f;       // 0..1 of the width shown from the left (bars)
    bool raycast_target = false;  // blocks pointers under it (panels)
    const char* kind() const override { return "Image"; }
    void dump(DumpWriter& out) const override;
};

class Button : public Component {
public:
    Sprite normal;
    Sprite pressed_sprite;
    bool interactable = true;
    Event<> on_press;    // a pointer went down on it
    Event<> on_release;  // that pointer went up (anywhere)
    Event<> on_click;    // that pointer went up over it
    bool is_pressed() const { return pressed_by_ != kNone; }
    const char* kind() const override { return "Button"; }
    void dump(DumpWriter& out) const override;

    // Called by the UI system (and scripts): press and release by a pointer id.
    void pointer_down(long long pointer);
    void pointer_up(long long pointer, bool over);

private:
    static constexpr long long kNone = -1000000;
    long long pressed_by_ = kNone;
};

class Slider : public Component {
public:
    float value = 0.0f;  // 0..1
    Event<float> on_change;
    void set_value(float v);  // clamps, fires on_change when it changed
    const char* kind() const override { return "Slider"; }
    void dump(DumpWriter& out) const override;
};

class Toggle : public Component {
public:
    bool is_on = false;
    Event<bool> on_change;
    void set_on(bool on);  // fires on_change when it changed
    const char* kind() const override { return "Toggle"; }
    void dump(DumpWriter& out) const override;
};

class Dropdown : public Component {
public:
    std::vector<std::string> options;
    int value = 0;
    bool open = false;
    Event<int> on_change;
    void set_value(int v);  // fires on_change once when it changed
    std::string caption() const { return value >= 0 && value < static_cast<int>(options.size()) ? options[value] : ""; }
    const char* kind() const override { return "Dropdown"; }
    void dump(DumpWriter& out) const override;
};

// Lays its children out top to bottom and scrolls them by drag.
class ScrollList : public Component {
public:
    float spacing = 10;
    float padding = 10;
    float scroll = 0;  // canvas units from the top
    const char* kind() const override { return "ScrollList"; }
};

}  // namespace ew
