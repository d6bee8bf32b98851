/*
 * Builds the interface objects that screens are made of, styled from one shared theme. Most
 * builders start from box() for a fixed-size centred rectangle or fill() for one that follows its
 * parent, then add components and return the one the caller is likely to adjust. A builder that
 * takes a starting value writes it straight into the control, so no on_change fires during
 * construction. The picture functions list the sprites that text_button() and modal_table() use,
 * at the sizes they are drawn, and have to be kept in step with them.
 */
#include "platform/ui/ui_kit.hpp"

#include "platform/core/scene.hpp"

namespace ew::ui {

// Built on the first call and shared from then on; being const, it looks the same to every
// builder.
const Theme& theme() {
    static const Theme t;
    return t;
}

SceneObject& canvas(Scene& scene, const std::string& name, int sorting_order) {
    SceneObject& o = scene.create(name);
    o.add<Canvas>().sorting_order = sorting_order;
    return o;
}

SceneObject& box(SceneObject& parent, const std::string& name, Vec2 size) {
    SceneObject& o = parent.scene().create(name, &parent);
    o.add<UiRect>().place({0.5f, 0.5f}, {0.5f, 0.5f}, size);
    return o;
}

SceneObject& fill(SceneObject& parent, const std::string& name, float margin) {
    SceneObject& o = parent.scene().create(name, &parent);
    o.add<UiRect>().stretch({0, 0}, {1, 1}, margin, margin, margin, margin);
    return o;
}

// The anchor doubles as the pivot, so a corner of the object is measured from the same corner of
// its parent: anchor {1, 1} with offset {-24, -24} leaves 24 units above and to the right. The
// size is kept, so this suits fixed-size objects; after stretch() the size holds negated margins.
// An object without a UiRect gets one at the default 100 x 100.
UiRect& at(SceneObject& obj, Vec2 anchor, Vec2 offset) {
    UiRect* r = obj.try_get<UiRect>();
    if (!r) r = &obj.add<UiRect>();
    r->place(anchor, anchor, r->size);
    obj.transform.local_position = offset;
    return *r;
}

namespace {

constexpr Vec2 kCloseButton{90, 90};

// Adds the label to an object that already has its rectangle. Callers change colour, weight or
// fitting on the returned label afterwards.
Label& caption_label(SceneObject& o, const std::string& text, float font, TextAlign align) {
    Label& l = o.add<Label>();
    l.text = text;
    l.font_size = font;
    l.align = align;
    l.color = theme().text;
    return l;
}

}  // namespace

Label& label(SceneObject& parent, const std::string& name, const std::string& text, float font, TextAlign align,
             Vec2 size) {
    return caption_label(box(parent, name, size), text, font, align);
}

Button& text_button(SceneObject& parent, const std::string& name, const std::string& caption, Vec2 size) {
    SceneObject& o = box(parent, name, size);
    // The Image on the button's own object gives its normal look, so only the pressed sprite is
    // set on the Button.
    o.add<Image>().sprite = theme().button;
    Button& b = o.add<Button>();
    b.pressed_sprite = theme().button_pressed;
    SceneObject& cap = fill(o, "Label");
    // Replaces the zero margins from fill(), keeping the caption off the button's left and right
    // ends.
    cap.get<UiRect>().stretch({0, 0}, {1, 1}, theme().button_padding, 0, theme().button_padding, 0);
    Label& l = caption_label(cap, caption, theme().button_font, TextAlign::center);
    l.bold = true;
    l.shrink_to_fit = true;
    return b;
}

Button& image_button(SceneObject& parent, const std::string& name, const Sprite& sprite, Vec2 size) {
    SceneObject& o = box(parent, name, size);
    Image& img = o.add<Image>();
    img.sprite = sprite;
    img.preserve_aspect = true;
    return o.add<Button>();
}

// The image takes pointers even where the colour is transparent, so controls underneath are not
// reached through the panel.
Panel& panel(SceneObject& parent, const std::string& name, Vec2 size, Color color) {
    SceneObject& o = box(parent, name, size);
    Image& img = o.add<Image>();
    img.color = color;
    img.raycast_target = true;
    return o.add<Panel>();
}

// The Panel sits on the full-size backdrop and the table is its child, so closing the panel hides
// the dimming and the table together. New content belongs in the body, whose LayoutGroup stacks it
// in a column.
Modal modal_table(SceneObject& parent, const std::string& name, const std::string& title, Vec2 size) {
    SceneObject& back = fill(parent, name);
    Image& dim = back.add<Image>();
    dim.color = theme().backdrop;
    // Keeps pointers from reaching what the backdrop covers, beside the table as well as behind
    // it.
    dim.raycast_target = true;
    Panel& p = back.add<Panel>();
    p.modal = true;
    p.closable = true;

    SceneObject& table = box(back, "Table", size);
    Image& img = table.add<Image>();
    img.sprite = theme().table;
    img.raycast_target = true;
    SceneObject& head = parent.scene().create("Title", &table);
    // Both vertical anchors are at the top edge, so the negative bottom margin gives the strip its
    // height: -(-110 + 20) = 90, lying from 20 to 110 below the top. The 120 at each side clears
    // the close button, which takes 24 + 90 = 114 from the right edge.
    head.add<UiRect>().stretch({0, 1}, {1, 1}, 120, -110, 120, 20);
    Label& t = caption_label(head, title, 56, TextAlign::center);
    t.bold = true;
    t.color = theme().accent;
    t.shrink_to_fit = true;

    SceneObject& body = parent.scene().create("Body", &table);
    // The top margin of 130 starts the body 20 units below the title strip.
    body.add<UiRect>().stretch({0, 0}, {1, 1}, 40, 40, 40, 130);
    body.add<LayoutGroup>();

    // After the body, so the focus reaches the table's own controls first.
    Button& close = text_button(table, "Close", "\u00D7", kCloseButton);
    close.object().find_child("Label")->get<Label>().font_size = 64;
    at(close, {1, 1}, {-24, -24});
    Ref<Panel> panel_ref(p);
    // Owned by the panel, the handler is dropped once the panel is removed; the reference is
    // tested as well before it is used.
    close.on_click.add(p, [panel_ref] {
        if (panel_ref) panel_ref->close();
    });
    return {p, table, t, close, body};
}

// The size is in canvas units, so the reference resolution goes with it.
ScenePicture canvas_picture(const Sprite& sprite, Vec2 size, bool preserve_aspect) {
    ScenePicture p{sprite.path, size};
    p.canvas = Canvas::kReferenceResolution;
    p.preserve_aspect = preserve_aspect;
    return p;
}

std::vector<ScenePicture> text_button_pictures(Vec2 size) {
    return {canvas_picture(theme().button, size), canvas_picture(theme().button_pressed, size)};
}

// The close button's two pictures plus the table's, which is put first. Sharing kCloseButton with
// modal_table() keeps the button's size the same in both.
std::vector<ScenePicture> modal_table_pictures(Vec2 size) {
    std::vector<ScenePicture> out = text_button_pictures(kCloseButton);
    out.insert(out.begin(), canvas_picture(theme().table, size));
    return out;
}

// The panel and the list share one object, so the list scrolls inside the panel's own rectangle
// and the returned list also leads to the panel.
ScrollList& card_list(SceneObject& parent, const std::string& name, Vec2 size, int columns) {
    Panel& p = panel(parent, name, size);
    ScrollList& l = p.object().add<ScrollList>();
    l.columns = columns;
    l.spacing = 12;
    l.padding = 14;
    return l;
}

SceneObject& card(ScrollList& list, const std::string& name, float height) {
    SceneObject& o = list.scene().create(name, &list.object());
    UiRect& r = o.add<UiRect>();
    r.anchor_min = {0, 1};
    r.anchor_max = {1, 1};
    // With the anchors spanning the full width, an x of 0 means exactly as wide as the place the
    // list gives it; only the height is the card's own.
    r.size = {0, height};
    o.add<Image>().color = theme().card;
    return o;
}

Slider& slider(SceneObject& parent, const std::string& name, const std::string& caption, float value, Vec2 size) {
    SceneObject& o = box(parent, name, size);
    SceneObject& cap = parent.scene().create("Caption", &o);
    cap.add<UiRect>().stretch({0, 0}, {0.35f, 1}, 0, 0, 10, 0);
    caption_label(cap, caption, theme().font, TextAlign::left).shrink_to_fit = true;
    SceneObject& track = parent.scene().create("Slider", &o);
    // The caption ends 10 units before the 35% line and the track starts 10 after it. In a row 600
    // wide the caption runs from 0 to 200 and the track from 220 to 600.
    track.add<UiRect>().stretch({0.35f, 0.1f}, {1, 0.9f}, 10, 0, 0, 0);
    Slider& s = track.add<Slider>();
    s.track_sprite = theme().slider_track;
    s.fill_sprite = theme().slider_fill;
    s.handle_sprite = theme().slider_knob;
    // Bypasses the clamp in set_value(), so the caller must pass 0 to 1.
    s.value = value;
    return s;
}

Toggle& toggle(SceneObject& parent, const std::string& name, const std::string& caption, bool on, Vec2 size) {
    SceneObject& o = box(parent, name, size);
    Toggle& t = o.add<Toggle>();
    t.on_sprite = theme().toggle_on;
    t.off_sprite = theme().toggle_off;
    t.is_on = on;
    // Beside the switch, whose width follows its picture (about twice its height).
    SceneObject& text = parent.scene().create("Label", &o);
    // The margin grows with the height: a toggle 60 high starts its text at 138, so the size needs
    // to be clearly wider than 2.3 times its height.
    text.add<UiRect>().stretch({0, 0}, {1, 1}, size.y * 2.3f, 0, 0, 0);
    caption_label(text, caption, theme().font, TextAlign::left).shrink_to_fit = true;
    return t;
}

Dropdown& dropdown(SceneObject& parent, const std::string& name, std::vector<std::string> options, int value,
                   Vec2 size) {
    Dropdown& d = box(parent, name, size).add<Dropdown>();
    d.options = std::move(options);
    // Not checked against the options; an index outside them shows an empty caption.
    d.value = value;
    d.font_size = theme().font;
    d.text_color = theme().text;
    return d;
}

namespace {
// The group covers its whole parent, so two of them under one parent overlap unless the caller
// places them anew.
LayoutGroup& layout(SceneObject& parent, const std::string& name, LayoutGroup::Direction dir, float spacing) {
    LayoutGroup& g = fill(parent, name).add<LayoutGroup>();
    g.direction = dir;
    g.spacing = spacing;
    return g;
}
}  // namespace

LayoutGroup& column(SceneObject& parent, const std::string& name, float spacing) {
    return layout(parent, name, LayoutGroup::Direction::column, spacing);
}
LayoutGroup& row(SceneObject& parent, const std::string& name, float spacing) {
    return layout(parent, name, LayoutGroup::Direction::row, spacing);
}
LayoutGroup& grid(SceneObject& parent, const std::string& name, Vec2 cell, float spacing) {
    LayoutGroup& g = layout(parent, name, LayoutGroup::Direction::grid, spacing);
    g.cell = cell;
    return g;
}

// Unlike card_list(), this adds no background and no Panel.
ScrollList& scroll_list(SceneObject& parent, const std::string& name, Vec2 size, float spacing) {
    ScrollList& l = box(parent, name, size).add<ScrollList>();
    l.spacing = spacing;
    return l;
}

}  // namespace ew::ui
