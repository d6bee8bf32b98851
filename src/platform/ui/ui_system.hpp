#pragma once
// Lays out, draws and feeds the canvases of one scene. The presenter calls dispatch once a frame
// after the input is applied and before the scene's update, so a press reaches the game in the
// frame it happened; it calls draw after the world is drawn.
//
// Keyboard and pad focus. The focus moves between the controls that can be reached: enabled,
// interactable buttons, toggles, sliders and dropdowns that are laid out and not covered by
// something drawn over them, inside the topmost active modal Panel if there is one, else on the
// navigable canvases. Arrows and the pad's D-pad or left stick move it to the nearest control in
// that direction, Tab / Shift+Tab to the next / previous in build order; Enter, Space or pad A
// press the focused control (a button is held while the key is); left / right move a focused
// slider; an open dropdown takes up / down and Enter. Escape or pad B closes an open dropdown,
// else the topmost active closable Panel; it never quits. A key the focus used is consumed, so
// the game does not see it too. The mark shows after the first focus key and hides on a touch.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene.hpp"

namespace ew {

class Canvas;
class Input;
class Renderer;
class Component;
class Button;
class Dropdown;
class ScrollList;

// How a canvas maps to a screen: canvas units times `scale` are pixels.
struct CanvasFit {
    float scale = 1;
    Vec2 size;  // the canvas in canvas units
};
CanvasFit fit_canvas(Vec2 reference, Vec2 screen);
// The centred part of `box` with the proportions of `shape`, as large as fits: where a picture
// that keeps its aspect is drawn.
Rect aspect_fit(const Rect& box, Vec2 shape);

class UiSystem : public SceneSystem {
public:
    explicit UiSystem(Scene& scene) : scene_(scene) {}

    // Places every object under an active canvas for a screen of this many pixels.
    void layout(Vec2 screen);
    // Hands this frame's pointers to the controls under them (lays out first).
    void dispatch(Input& input, Vec2 screen);
    void draw(Renderer& renderer);

    // After layout: an object's rectangle in window pixels (y down), and the part of it that
    // can be seen (inside the screen and any scrolling list). Empty when not laid out.
    std::optional<Rect> screen_rect(const SceneObject& obj) const;
    std::optional<Rect> visible_rect(const SceneObject& obj) const;
    // The control (Button, Slider, Toggle, Dropdown, ScrollList) that a pointer at this pixel
    // would reach, and the object it hit (a panel hit without a control gives no control).
    struct Hit {
        SceneObject* object = nullptr;
        Component* control = nullptr;
        Dropdown* popup = nullptr;  // hit inside an open dropdown's list
        int option = -1;            // the option row under the pointer
    };
    Hit hit(Vec2 pixel) const;
    // The rectangle of option row i of an open dropdown, in pixels.
    std::optional<Rect> option_rect(const Dropdown& d, int i) const;
    Vec2 screen() const { return screen_; }

    // Releases everything that pointers hold (scene switch, lost focus).
    void cancel_all();

    // The focused control, or null. set_focus shows the mark at once (a screen's first choice).
    Component* focused() const { return focus_.get(); }
    void set_focus(Component* control, bool show_mark = true);
    bool focus_mark_shown() const { return focus_shown_ && focus_; }
    // The controls the focus can reach now, in build order (after layout).
    std::vector<Component*> focus_candidates() const;
    void on_object_removed(SceneObject& obj) override;

private:
    struct Node {
        SceneObject* object;
        Rect rect;   // pixels, y down
        Rect clip;   // pixels: what of it can be seen
        float scale; // pixels per canvas unit
        bool flip_x, flip_y;
        int canvas;  // index into canvases_ (draw order)
    };
    struct Capture {
        std::int64_t pointer;
        Ref<Component> control;
        Ref<Dropdown> popup;
        int option = -1;
        Vec2 start;
        float start_scroll = 0;
        bool scrolling = false;  // the pointer now drags a list
    };
    void layout_children(SceneObject& parent, const Rect& parent_units, float canvas_h, float scale, Rect clip,
                         int canvas, bool flip_x, bool flip_y);
    void add_node(SceneObject& obj, const Rect& units, float canvas_h, float scale, Rect clip, int canvas,
                  bool flip_x, bool flip_y);
    void pointer_down(std::int64_t id, Vec2 at);
    void pointer_move(Capture& c, Vec2 at);
    void pointer_up(Capture& c, Vec2 at);
    void cancel(Capture& c);
    Dropdown* open_dropdown() const;
    const Node* node_of(const SceneObject& obj) const;
    void navigate(Input& input);
    void move_focus(Vec2 direction);
    void step_focus(int by);
    void focus_on(Component* c);
    void release_focus_press();
    bool reachable(const Node& n, Component* c) const;
    const SceneObject* focus_scope() const;
    bool focusable(const Node& n, Component* c, const SceneObject* scope) const;
    void draw_focus(Renderer& r);

    Scene& scene_;
    Vec2 screen_{1280, 720};
    std::vector<Node> nodes_;
    std::unordered_map<const SceneObject*, std::size_t> index_;
    std::vector<Capture> captures_;
    std::vector<bool> canvas_navigable_;  // by Node::canvas
    Ref<Component> focus_;
    bool focus_shown_ = false;
    Ref<Component> focus_return_;  // where the focus was before it had to leave
    Ref<Button> focus_pressed_;  // held by Enter, Space or pad A
    int popup_option_ = -1;      // the option the focus is on in an open dropdown
};

// The nearest control on the object or above it (up to its canvas), or null.
Component* control_of(SceneObject& obj);
// A button, toggle, slider or dropdown that takes input now (its interactable flag).
bool is_interactable(const Component* control);

}  // namespace ew
