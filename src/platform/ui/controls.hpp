#pragma once
// The user-interface components. Objects under a Canvas place themselves with a UiRect; the
// controls below draw and take pointer input. Events are plain lists of callbacks.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/tint.hpp"
#include "platform/render/sprite.hpp"

namespace ew {

// A list of callbacks. A handler added with an owner (a component or a scene object) belongs
// to it: once the owner is removed the handler is skipped and dropped, so a handler never
// reaches into something that is gone. One added without an owner lives as long as the event.
template <class... Args>
struct Event {
    struct Handler {
        std::function<void(Args...)> call;
        std::shared_ptr<detail::Life> owner;  // null: no owner
    };
    mutable std::vector<Handler> handlers;

    void add(std::function<void(Args...)> f) { handlers.push_back({std::move(f), nullptr}); }
    template <class Owner>
    void add(const Owner& owner, std::function<void(Args...)> f) {
        handlers.push_back({std::move(f), owner.life_token()});
    }
    void operator()(Args... args) const {
        std::erase_if(handlers, [](const Handler& h) { return h.owner && !h.owner->alive; });
        const auto copy = handlers;  // a handler may add more
        for (const auto& h : copy)
            if (!h.owner || h.owner->alive) h.call(args...);
    }
};

// Root of a screen-space user interface laid out for a reference resolution scaled to the screen.
// The scale is the smaller of width/1920 and height/1080, so the canvas is never smaller than
// the reference in either direction: on 4:3 it is taller (1920x1440), on 21:9 wider (2520x1080),
// and a rectangle anchored to an edge or a corner stays on screen on every phone.
class Canvas : public Component {
public:
    static constexpr Vec2 kReferenceResolution{1920, 1080};
    Vec2 reference_resolution = kReferenceResolution;
    int sorting_order = 0;  // canvases with a higher order are drawn above and hit first
    // Keyboard and pad move a focus between its controls. A battle HUD turns it off so the
    // fighter's keys (the pad's D-pad and A among them) stay the fighter's; a modal panel on it
    // still takes the focus while it is open.
    bool navigable = true;
    const char* kind() const override { return "Canvas"; }
};

// The rectangle of a UI object inside its parent's rectangle, in canvas units with y up:
// anchors and pivot run from (0, 0) at the bottom left to (1, 1) at the top right. The object's
// transform local_position is the offset of the pivot from the anchor point (the anchors' span
// weighted by the pivot); its local scale scales the drawn rectangle about the pivot.
// An object under a canvas without a UiRect fills its parent's rectangle, moved by local_position.
class UiRect : public Component {
public:
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};  // added to the anchors' span (the size when the anchors meet)
    Rect rect;            // canvas units, y up, as last laid out (read only)
    const char* kind() const override { return "UiRect"; }
    void dump(DumpWriter& out) const override;

    // Helpers for scene builders: a fixed-size rectangle at an anchor, or one stretched
    // between two anchors with margins (left, bottom, right, top) in canvas units.
    void place(Vec2 anchor, Vec2 pivot_, Vec2 size_);
    void stretch(Vec2 anchor_min_, Vec2 anchor_max_, float left = 0, float bottom = 0, float right = 0, float top = 0);
};

enum class TextAlign { left, center, right };

class Label : public Component, public Tinted {
public:
    std::string text;
    float font_size = 36;  // canvas units
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::center;
    bool wrap = true;
    bool shrink_to_fit = false;
    bool bold = false;
    Color& tint() override { return color; }
    const char* kind() const override { return "Label"; }
    void dump(DumpWriter& out) const override;
};

class Image : public Component, public Tinted {
public:
    Sprite sprite;           // empty: a plain rectangle of `color`
    Color color{1, 1, 1, 1};
    float fill = 1.0f;       // 0..1 of the width shown from the left (bars); drawn clamped
    bool raycast_target = false;  // blocks pointers under it (panels)
    bool preserve_aspect = false; // fit the sprite inside the rectangle instead of stretching
    Color& tint() override { return color; }
    const char* kind() const override { return "Image"; }
    void dump(DumpWriter& out) const override;
};

class Button : public Component {
public:
    // The look: an Image on the same object if there is one, else these sprites, else a plain
    // rectangle. While pressed it shows pressed_sprite, or the normal look times pressed_tint.
    Sprite normal;
    Sprite pressed_sprite;
    Color color{0.30f, 0.33f, 0.40f, 1.0f};
    Color pressed_tint{0.72f, 0.72f, 0.72f, 1.0f};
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
    long long pressed_by() const { return pressed_by_; }

private:
    static constexpr long long kNone = -1000000;
    long long pressed_by_ = kNone;
};

// A horizontal value 0..1: a track, its filled part and a handle; dragging sets the value.
class Slider : public Component {
public:
    float value = 0.0f;  // 0..1
    bool interactable = true;  // false: a progress bar
    Sprite track_sprite, fill_sprite, handle_sprite;
    Color track_color{0.16f, 0.17f, 0.21f, 1.0f};
    Color fill_color{0.93f, 0.62f, 0.20f, 1.0f};
    Color handle_color{0.95f, 0.95f, 0.95f, 1.0f};
    bool show_handle = true;
    float key_step = 0.1f;  // left / right on the focused slider
    Event<float> on_change;
    void set_value(float v);  // clamps, fires on_change when it changed
    const char* kind() const override { return "Slider"; }
    void dump(DumpWriter& out) const override;
};

// A box (or the on/off sprites) at the left of its rectangle; a tap flips it.
class Toggle : public Component {
public:
    bool is_on = false;
    bool interactable = true;
    Sprite on_sprite, off_sprite;
    Color box_color{0.93f, 0.93f, 0.93f, 1.0f};
    Color check_color{0.93f, 0.62f, 0.20f, 1.0f};
    Event<bool> on_change;
    void set_on(bool on);  // fires on_change when it changed
    const char* kind() const override { return "Toggle"; }
    void dump(DumpWriter& out) const override;
};

// Shows the chosen option; a tap opens a list of every option below it (above when there is no
// room), and a tap on an option chooses it and closes the list.
class Dropdown : public Component {
public:
    std::vector<std::string> options;
    int value = 0;
    bool open = false;
    bool interactable = true;
    float font_size = 36;  // canvas units
    Color text_color{1, 1, 1, 1};
    Color background_color{0.22f, 0.24f, 0.30f, 1.0f};
    Color popup_color{0.14f, 0.15f, 0.19f, 1.0f};
    Color highlight_color{0.93f, 0.62f, 0.20f, 0.55f};
    Event<int> on_change;
    void set_value(int v);  // fires on_change once when it changed
    std::string caption() const { return value >= 0 && value < static_cast<int>(options.size()) ? options[value] : ""; }
    const char* kind() const override { return "Dropdown"; }
    void dump(DumpWriter& out) const override;
};

// Lays its active children out top to bottom (each as high as its UiRect size.y, placed
// sideways by its own anchors), clips them to its rectangle and scrolls them by drag. A drag
// that starts on a button inside the list scrolls once it has moved `drag_threshold`.
//
// With `columns` above 1 the children fill a grid row by row, each of the equal column widths
// and as high as the tallest child of its row (a shop of cards).
class ScrollList : public Component {
public:
    int columns = 1;
    float spacing = 10;
    float padding = 10;
    float scroll = 0;  // canvas units from the top, kept within the content
    float drag_threshold = 24;
    float content_height = 0;  // as last laid out (read only)
    const char* kind() const override { return "ScrollList"; }
    void dump(DumpWriter& out) const override;
};

// Places its active children one after another instead of by their own anchors (with their
// transform's local_position as a nudge):
//   column: top to bottom, each as high as its UiRect size.y, sideways by its own anchors;
//   row:    left to right, each as wide as size.x, up and down by its own anchors;
//   grid:   equal cells of `cell` canvas units, row by row from the top left, as many to a row as
//           fit; a child lies in its cell as in a parent of that size (stretch it to fill).
// `align` puts the whole run at the start (top / left), the centre or the end of the rectangle.
class LayoutGroup : public Component {
public:
    enum class Direction { column, row, grid };
    enum class Align { start, center, end };
    Direction direction = Direction::column;
    Align align = Align::start;
    float spacing = 20;
    float padding = 0;
    Vec2 cell{200, 200};
    const char* kind() const override { return "LayoutGroup"; }
};

// Draws a world subtree (its root carries a Stage, so the main camera leaves it out) inside this
// rectangle through its own camera: the stage root's position plus `offset` at the middle,
// `ortho_size` world units from the middle to the top edge. Drawn in interface order (above
// what is before it, below what follows) and clipped to the rectangle and any scrolling list.
class StageView : public Component {
public:
    Ref<SceneObject> stage;
    Vec2 offset{0, 0};
    float ortho_size = 2.0f;
    Color background{0, 0, 0, 0};  // clear: the panel below shows through
    const char* kind() const override { return "StageView"; }
};

// A panel: a part of the screen that belongs together (a menu, a table, a dialog).
// A modal panel takes the keyboard and pad focus while it is active: only its own controls can
// be reached. Escape or pad B closes the topmost active closable panel (close()).
class Panel : public Component {
public:
    bool modal = false;
    bool closable = false;
    Event<> on_close;  // after the panel has been hidden
    // Hides the panel's object and tells on_close.
    void close();
    const char* kind() const override { return "Panel"; }
    void dump(DumpWriter& out) const override;
};

}  // namespace ew
