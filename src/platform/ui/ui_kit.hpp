#pragma once
// The UI kit: one call for each element a screen is made of, and layouts that place them, so a
// screen's builder reads like its outline. Every builder makes one child object `name` under
// `parent` with a UiRect of the element's usual size (centred; move it with at() or let a layout
// place it) and returns the element's main component (its object is `.object()`).
//
//   SceneObject& canvas = ui::canvas(scene, "Canvas");
//   Panel& menu = ui::panel(canvas, "Menu", {700, 900});
//   SceneObject& items = ui::column(menu.object(), "Items", 30).object();
//   ui::label(items, "Title", "Edgewise", 72).bold = true;
//   ui::text_button(items, "Play", "Play").on_click.add(logic, [&logic] { logic.Play(); });
//   ui::toggle(items, "Music", "Music", true).on_change.add(logic, [&logic](bool on) { ... });
//
//   ui::Modal help = ui::modal_table(canvas, "Help", "How to play", {1200, 800});
//   ui::label(help.body, "Text", "...", 36);       // Escape, pad B or the cross closes it
//
// Handlers are added with their owner (a component or an object): once it is gone they are
// skipped and dropped. Keyboard and pad focus reach every control the kit makes.
#include <string>
#include <vector>

#include "platform/app/app.hpp"
#include "platform/core/math.hpp"
#include "platform/render/sprite.hpp"
#include "platform/ui/controls.hpp"

namespace ew {
class Scene;
class SceneObject;
}  // namespace ew

namespace ew::ui {

// The kit's look. Screens that want another colour set the component's fields afterwards.
struct Theme {
    Color panel{0.12f, 0.13f, 0.17f, 0.92f};
    Color card{0.20f, 0.21f, 0.26f, 1.0f};
    Color text{0.95f, 0.93f, 0.88f, 1.0f};
    Color accent{0.98f, 0.78f, 0.32f, 1.0f};
    Color backdrop{0.0f, 0.0f, 0.0f, 0.55f};  // behind a modal table
    Sprite button{"sprites/ui/button.svg"};
    Sprite button_pressed{"sprites/ui/button_pressed.svg"};
    Sprite table{"sprites/ui/panel.svg"};
    Sprite slider_track{"sprites/ui/slider_track.svg"};
    Sprite slider_fill{"sprites/ui/bar_health.svg"};
    Sprite slider_knob{"sprites/ui/slider_knob.svg"};
    Sprite toggle_on{"sprites/ui/toggle_on.svg"};
    Sprite toggle_off{"sprites/ui/toggle_off.svg"};
    float font = 36;
    float button_font = 44;
    float button_padding = 18;  // a caption keeps clear of its button's rounded ends
};
const Theme& theme();

// --- rectangles ---
// A root object with a Canvas (reference 1920x1080).
SceneObject& canvas(Scene& scene, const std::string& name, int sorting_order = 0);
// A bare rectangle of `size`, centred in its parent.
SceneObject& box(SceneObject& parent, const std::string& name, Vec2 size);
// A rectangle over the whole parent, less the margins.
SceneObject& fill(SceneObject& parent, const std::string& name, float margin = 0);
// Puts a rectangle at an anchor of its parent with its own matching corner or edge there
// ({0, 1} top left, {0.5, 0.5} centre, {1, 0} bottom right), moved by `offset`.
UiRect& at(SceneObject& obj, Vec2 anchor, Vec2 offset = {0, 0});
template <class C>
UiRect& at(C& element, Vec2 anchor, Vec2 offset = {0, 0}) { return at(element.object(), anchor, offset); }

// --- elements ---
Label& label(SceneObject& parent, const std::string& name, const std::string& text, float font = 36,
             TextAlign align = TextAlign::center, Vec2 size = {600, 60});
// A button with the kit's sprite and a bold caption (child "Label").
Button& text_button(SceneObject& parent, const std::string& name, const std::string& caption, Vec2 size = {400, 120});
// A button showing a picture, tinted while pressed.
Button& image_button(SceneObject& parent, const std::string& name, const Sprite& sprite, Vec2 size = {120, 120});
// A coloured area that takes the taps on it (nothing below it reacts).
Panel& panel(SceneObject& parent, const std::string& name, Vec2 size, Color color = theme().panel);

// A table over a dimmed screen: the backdrop (a modal, closable Panel over the whole parent)
// holds the table with its title, `body` below the title (a column: its children are stacked)
// and a close button at its top right. Shown at once; close() hides it.
struct Modal {
    Panel& panel;        // on the backdrop: close(), on_close
    SceneObject& table;
    Label& title;
    Button& close;
    SceneObject& body;
};
Modal modal_table(SceneObject& parent, const std::string& name, const std::string& title, Vec2 size);

// A scrolling list of cards (several to a row with `columns`), and one card in it.
ScrollList& card_list(SceneObject& parent, const std::string& name, Vec2 size, int columns = 1);
SceneObject& card(ScrollList& list, const std::string& name, float height);

// A row `name` with a caption (child "Caption") on its left part and the slider (child
// "Slider", returned) on the rest.
Slider& slider(SceneObject& parent, const std::string& name, const std::string& caption, float value,
               Vec2 size = {700, 70});
// A switch at the left of the rectangle with its caption (child "Label") beside it; a tap
// anywhere on the row flips it.
Toggle& toggle(SceneObject& parent, const std::string& name, const std::string& caption, bool on,
               Vec2 size = {700, 80});
Dropdown& dropdown(SceneObject& parent, const std::string& name, std::vector<std::string> options, int value,
                   Vec2 size = {420, 70});

// --- pictures to rasterise ahead (a scene's load), at their sizes in units of the kit's canvas ---
// A picture filling `size` (an Image; an image button keeps its aspect).
ScenePicture canvas_picture(const Sprite& sprite, Vec2 size, bool preserve_aspect = false);
// A text button's two faces, and a modal table with its close button.
std::vector<ScenePicture> text_button_pictures(Vec2 size);
std::vector<ScenePicture> modal_table_pictures(Vec2 size);

// --- layouts (over the whole parent unless moved; see LayoutGroup) ---
LayoutGroup& column(SceneObject& parent, const std::string& name, float spacing = 20);
LayoutGroup& row(SceneObject& parent, const std::string& name, float spacing = 20);
LayoutGroup& grid(SceneObject& parent, const std::string& name, Vec2 cell, float spacing = 20);
// A clipped list that stacks its children and scrolls by drag (and by focus).
ScrollList& scroll_list(SceneObject& parent, const std::string& name, Vec2 size, float spacing = 10);

}  // namespace ew::ui
