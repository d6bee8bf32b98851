/*
 * Turns the scene's canvases into one flat list of nodes in pixels, then answers from that list
 * where taps land, what holds the keyboard focus and what gets drawn. Parents are added before
 * their children, so drawing runs forwards, hit testing runs backwards, and the last node is the
 * topmost. dispatch() lays out first, then feeds pointers through captures, which tie a finger to
 * the control it went down on, and ends with the keys. Node pointers are good until the next
 * layout; removing an object empties the list, so a layout has to come before it is used again.
 */
#include "platform/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>

#include "platform/input/input.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/stage.hpp"
#include "platform/ui/controls.hpp"

namespace ew {
namespace {

Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

template <class T>
T* live(const SceneObject& obj) {
    T* t = obj.try_get<T>();
    return t && t->enabled() ? t : nullptr;
}

bool is_control(const Component* c) {
    return dynamic_cast<const Button*>(c) || dynamic_cast<const Slider*>(c) || dynamic_cast<const Toggle*>(c) ||
           dynamic_cast<const Dropdown*>(c) || dynamic_cast<const ScrollList*>(c);
}

// An Image marked as a raycast target stops a tap even when no control is found for it, which is
// how a plain picture shields what lies below. A bare label is not a target, so a tap on it goes
// on to the node beneath, often its own button.
bool is_target(const SceneObject& obj) {
    if (Image* img = live<Image>(obj); img && img->raycast_target) return true;
    for (const auto& c : obj.components())
        if (c->enabled() && is_control(c.get())) return true;
    return false;
}

// Starts at the parent, so a list is not its own list. The climb ends at an object with a Canvas,
// after that object has been looked at.
ScrollList* list_above(SceneObject& obj) {
    for (SceneObject* o = obj.parent(); o; o = o->parent()) {
        if (ScrollList* l = live<ScrollList>(*o)) return l;
        if (o->try_get<Canvas>()) break;
    }
    return nullptr;
}

// A sprite or a plain rectangle, filled `fill` of its width from its own left edge.
void draw_picture(Renderer& r, const Rect& px, const Sprite& sprite, Color color, float fill, bool flip_x,
                  bool flip_y, bool preserve_aspect = false) {
    fill = std::clamp(fill, 0.0f, 1.0f);
    if (fill <= 0 || color.a <= 0 || px.w <= 0 || px.h <= 0) return;
    Rect box = px;
    if (preserve_aspect && !sprite.empty())
        if (auto vs = r.sprite_view_size(sprite.path)) box = aspect_fit(box, *vs);
    Rect part = box;
    part.w = box.w * fill;
    if (flip_x) part.x = box.x + box.w - part.w;
    if (sprite.empty()) {
        r.fill_rect(part, color);
        return;
    }
    const Vec2 q[4] = {{part.x, part.y}, {part.x + part.w, part.y}, {part.x + part.w, part.y + part.h},
                       {part.x, part.y + part.h}};
    // The picture is cut, not squeezed: at fill 0.25 the part shows the left quarter of the
    // sprite. Mirrored, u runs from 0.25 down to 0, so the same quarter ends at the right edge.
    Vec2 uv0{0, 0}, uv1{fill, 1};
    if (flip_x) uv0.x = fill, uv1.x = 0;
    if (flip_y) std::swap(uv0.y, uv1.y);
    r.draw_sprite(sprite.path, q, uv0, uv1, color, {box.w, box.h});
}

constexpr Color kFocusColor{0.98f, 0.78f, 0.32f, 1.0f};

// The side strips leave out the corners, which the top and bottom strips have drawn, so a
// translucent colour would not be laid on twice there.
void outline(Renderer& r, const Rect& b, float t, Color c) {
    r.fill_rect({b.x, b.y, b.w, t}, c);
    r.fill_rect({b.x, b.y + b.h - t, b.w, t}, c);
    r.fill_rect({b.x, b.y + t, t, b.h - 2 * t}, c);
    r.fill_rect({b.x + b.w - t, b.y + t, t, b.h - 2 * t}, c);
}

void draw_stage(Renderer& r, const StageView& v, const Rect& px, const Rect& clip) {
    const SceneObject* root = v.stage.get();
    if (!root || clip.w <= 0 || clip.h <= 0 || px.h <= 0) return;
    r.set_clip(&clip);
    if (v.background.a > 0) r.fill_rect(px, v.background);
    const Vec2 c = root->transform.position() + v.offset;
    // Half the view's height in world units is ortho_size: a rectangle 400 pixels high with 5
    // gives 400 / 10 = 40 pixels per unit. A size of zero or less counts as 1, which keeps the
    // division valid.
    const float ppu = px.h / (2.0f * (v.ortho_size > 0 ? v.ortho_size : 1.0f));
    // Puts the root's position plus the offset in the middle of the rectangle. World y points up
    // and pixels run down, hence the negative scale on y.
    const Affine view{ppu, 0, 0, -ppu, px.x + px.w * 0.5f - c.x * ppu, px.y + px.h * 0.5f + c.y * ppu};
    draw_world(r, root->scene(), view, root);
    r.set_clip(&clip);  // the world drawing may have changed it
}

int align_code(TextAlign a) { return a == TextAlign::left ? 0 : a == TextAlign::right ? 2 : 1; }

}  // namespace

// The largest rectangle of the shape's proportions inside the box, centred: a 200 by 100 box and a
// square shape give 100 by 100, moved 50 to the right.
Rect aspect_fit(const Rect& box, Vec2 shape) {
    Rect out = box;
    const float aspect = shape.x / shape.y;
    if (box.w / box.h > aspect) {
        out.w = box.h * aspect;
        out.x += (box.w - out.w) * 0.5f;
    } else {
        out.h = box.w / aspect;
        out.y += (box.h - out.h) * 0.5f;
    }
    return out;
}

// The smaller ratio wins, so the whole reference area fits and the canvas grows along the other
// axis. A 1920 by 1080 reference on a 960 by 1080 screen gives scale 0.5 and a canvas of 1920 by
// 2160 units. The lower bound on the scale keeps the divisions valid for a screen of no size.
CanvasFit fit_canvas(Vec2 reference, Vec2 screen) {
    CanvasFit f;
    const float rx = reference.x > 0 ? screen.x / reference.x : 1, ry = reference.y > 0 ? screen.y / reference.y : 1;
    f.scale = std::max(1e-4f, std::min(rx, ry));
    f.size = {screen.x / f.scale, screen.y / f.scale};
    return f;
}

// Looks at the object itself first, then climbs, so a label or picture inside a button leads to
// the button. The nearest enabled control wins; the climb stops at a canvas.
Component* control_of(SceneObject& obj) {
    for (SceneObject* o = &obj; o; o = o->parent()) {
        for (const auto& c : o->components())
            if (c->enabled() && is_control(c.get())) return c.get();
        if (o->try_get<Canvas>()) break;
    }
    return nullptr;
}

// Null and a ScrollList give false: a list is scrolled but is not something to press or focus.
bool is_interactable(const Component* c) {
    if (auto* b = dynamic_cast<const Button*>(c)) return b->interactable;
    if (auto* t = dynamic_cast<const Toggle*>(c)) return t->interactable;
    if (auto* s = dynamic_cast<const Slider*>(c)) return s->interactable;
    if (auto* d = dynamic_cast<const Dropdown*>(c)) return d->interactable;
    return false;
}

// --- layout ---

void UiSystem::layout(Vec2 screen) {
    screen_ = screen;
    nodes_.clear();
    index_.clear();
    std::vector<Canvas*> canvases;
    for (Canvas* c : scene_.find_components<Canvas>()) {
        if (!c->enabled()) continue;
        bool nested = false;
        // A canvas below another one is not a root: it is placed as an ordinary child when the
        // outer one is laid out, and as a root too it would get two nodes.
        for (SceneObject* o = c->object().parent(); o && !nested; o = o->parent())
            if (o->try_get<Canvas>()) nested = true;
        if (!nested) canvases.push_back(c);
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sorting_order < b->sorting_order; });
    const Rect whole{0, 0, screen.x, screen.y};
    canvas_navigable_.clear();
    for (int k = 0; k < static_cast<int>(canvases.size()); ++k) {
        Canvas& c = *canvases[k];
        canvas_navigable_.push_back(c.navigable);
        const CanvasFit fit = fit_canvas(c.reference_resolution, screen);
        const Rect units{0, 0, fit.size.x, fit.size.y};
        add_node(c.object(), units, fit.size.y, fit.scale, whole, k, false, false);
        layout_children(c.object(), units, fit.size.y, fit.scale, whole, k, false, false);
    }
}

// Works in canvas units with y up and stores pixels with y down. On a canvas 1080 high at scale
// 0.5, a rectangle at y 980 with height 100 starts at pixel (1080 - 980 - 100) * 0.5 = 0, the top
// edge. The UiRect keeps the units, the node the pixels.
void UiSystem::add_node(SceneObject& obj, const Rect& u, float canvas_h, float scale, Rect clip, int canvas,
                        bool flip_x, bool flip_y) {
    if (UiRect* r = obj.try_get<UiRect>()) r->rect = u;
    Node n{&obj, {u.x * scale, (canvas_h - u.y - u.h) * scale, u.w * scale, u.h * scale}, clip, scale,
           flip_x, flip_y, canvas};
    index_[&obj] = nodes_.size();
    nodes_.push_back(n);
}

namespace {

// A child's rectangle in a parent rectangle by its anchors, pivot and offset (canvas units, y up).
Rect anchored(const UiRect& r, Vec2 local, const Rect& p) {
    // `size` is added to the distance between the anchors. With equal anchors it is the plain
    // size; with anchors 0 and 1 in a parent 1000 wide, size -40 and a centred pivot, the width is
    // 960 and x is 500 - 480 = 20, a margin of 20 on both sides.
    const Vec2 a0{p.x + r.anchor_min.x * p.w, p.y + r.anchor_min.y * p.h};
    const Vec2 a1{p.x + r.anchor_max.x * p.w, p.y + r.anchor_max.y * p.h};
    Rect u;
    u.w = a1.x - a0.x + r.size.x;
    u.h = a1.y - a0.y + r.size.y;
    const Vec2 ref{a0.x + (a1.x - a0.x) * r.pivot.x, a0.y + (a1.y - a0.y) * r.pivot.y};
    u.x = ref.x + local.x - r.pivot.x * u.w;
    u.y = ref.y + local.y - r.pivot.y * u.h;
    return u;
}

Vec2 size_of(const SceneObject& o) {
    const UiRect* r = o.try_get<UiRect>();
    return r ? r->size : Vec2{0, 0};
}

// Where a run of `total` units starts inside `room` units, for an alignment.
float run_offset(LayoutGroup::Align a, float room, float total) {
    // Negative when the run is longer than the room: 600 units in 500 centred start at -50 and
    // stick out equally at both ends, while start alignment overflows at the far end alone.
    const float free = room - total;
    return a == LayoutGroup::Align::center ? free * 0.5f : a == LayoutGroup::Align::end ? free : 0.0f;
}

// How a laid-out child sits in its slot: across a column (height from its size), across a
// row (width from its size) or anchored in a cell on both axes.
enum class Fit { column, row, cell };
struct Slot {
    Rect rect;
    Fit fit;
};

// Along the stacking direction the slot decides, so a child's own offset there has no effect;
// across it the child's anchors, size and offset work inside the slot. In a grid cell both axes
// are the child's. Without a UiRect it fills the slot, shifted by its position in a cell.
Rect in_slot(const SceneObject& ch, const Slot& s) {
    const UiRect* r = ch.try_get<UiRect>();
    const Vec2 local = ch.transform.local_position;
    if (!r) return s.fit == Fit::cell ? Rect{s.rect.x + local.x, s.rect.y + local.y, s.rect.w, s.rect.h} : s.rect;
    Rect u = anchored(*r, local, s.rect);
    if (s.fit == Fit::column) {
        u.y = s.rect.y;
        u.h = s.rect.h;
    } else if (s.fit == Fit::row) {
        u.x = s.rect.x;
        u.w = s.rect.w;
    }
    return u;
}

// Slots of a scrolling list: rows of `columns` cells from the top, moved up by the scroll.
std::vector<Slot> list_slots(ScrollList& list, const std::vector<SceneObject*>& kids, const Rect& p) {
    const int cols = std::max(1, list.columns);
    const float content_x = p.x + list.padding, content_w = std::max(0.0f, p.w - 2 * list.padding);
    // A list 660 wide with padding 10, spacing 20 and 3 columns leaves 640, less 40 for the gaps,
    // so 200 for a column.
    const float col_w = std::max(0.0f, (content_w - list.spacing * (cols - 1)) / cols);
    std::vector<float> row_h;
    for (std::size_t k = 0; k < kids.size(); ++k) {
        if (k % cols == 0) row_h.push_back(0);
        row_h.back() = std::max(row_h.back(), size_of(*kids[k]).y);
    }
    float content = 2 * list.padding;
    for (float h : row_h) content += h;
    if (row_h.size() > 1) content += list.spacing * (row_h.size() - 1);
    list.content_height = content;
    // Measured first, so the scroll is kept inside the content before anything is placed.
    list.scroll = std::clamp(list.scroll, 0.0f, std::max(0.0f, content - p.h));
    std::vector<Slot> out;
    // y points up here, so adding the scroll lifts the cards and brings the lower ones into view.
    float top = p.y + p.h - list.padding + list.scroll;
    for (std::size_t k = 0; k < kids.size(); ++k) {
        const std::size_t row = k / cols;
        const float h = size_of(*kids[k]).y;
        const float x = content_x + static_cast<float>(k % cols) * (col_w + list.spacing);
        out.push_back({{x, top - h, col_w, h}, Fit::column});
        if (k % cols == static_cast<std::size_t>(cols - 1) || k + 1 == kids.size()) top -= row_h[row] + list.spacing;
    }
    return out;
}

std::vector<Slot> group_slots(const LayoutGroup& g, const std::vector<SceneObject*>& kids, const Rect& p) {
    std::vector<Slot> out;
    const float pad = g.padding;
    const Rect in{p.x + pad, p.y + pad, std::max(0.0f, p.w - 2 * pad), std::max(0.0f, p.h - 2 * pad)};
    // size() is unsigned, so an empty group must not get to the subtraction.
    const float gaps = kids.empty() ? 0 : g.spacing * (kids.size() - 1);
    if (g.direction == LayoutGroup::Direction::column) {
        float total = gaps;
        for (SceneObject* k : kids) total += size_of(*k).y;
        float top = in.y + in.h - run_offset(g.align, in.h, total);
        for (SceneObject* k : kids) {
            const float h = size_of(*k).y;
            out.push_back({{in.x, top - h, in.w, h}, Fit::column});
            top -= h + g.spacing;
        }
    } else if (g.direction == LayoutGroup::Direction::row) {
        float total = gaps;
        for (SceneObject* k : kids) total += size_of(*k).x;
        float x = in.x + run_offset(g.align, in.w, total);
        for (SceneObject* k : kids) {
            const float w = size_of(*k).x;
            out.push_back({{x, in.y, w, in.h}, Fit::row});
            x += w + g.spacing;
        }
    } else {
        const int n = static_cast<int>(kids.size());
        // The spacing is added to both sides of the division because n cells have n - 1 gaps: a
        // width of 700 with cells of 200 and spacing 20 gives 720 / 220, so 3 cells in a row. A
        // cell wider than the room still gets a row.
        const int per_row =
            std::max(1, static_cast<int>(std::floor((in.w + g.spacing) / std::max(1.0f, g.cell.x + g.spacing))));
        const int cols = std::min(per_row, std::max(1, n));
        const int rows = (n + per_row - 1) / per_row;
        const float block_w = cols * g.cell.x + (cols - 1) * g.spacing;
        const float block_h = rows * g.cell.y + std::max(0, rows - 1) * g.spacing;
        const float x0 = in.x + run_offset(g.align, in.w, block_w);
        const float top = in.y + in.h - run_offset(g.align, in.h, block_h);
        for (int k = 0; k < n; ++k) {
            const float x = x0 + (k % per_row) * (g.cell.x + g.spacing);
            const float y = top - (k / per_row) * (g.cell.y + g.spacing) - g.cell.y;
            out.push_back({{x, y, g.cell.x, g.cell.y}, Fit::cell});
        }
    }
    return out;
}

}  // namespace

// Expects the parent's node to be there already, as a list's clip is taken from it. Inactive
// children take no slot and their whole branch gets no node, so they are neither drawn, hit nor
// focused. A child comes after its parent and before its next sibling's branch, which sets what
// lies over what.
void UiSystem::layout_children(SceneObject& parent, const Rect& p, float canvas_h, float scale, Rect clip,
                               int canvas, bool flip_x, bool flip_y) {
    std::vector<SceneObject*> kids;
    for (SceneObject* ch : parent.children())
        if (ch->active_self()) kids.push_back(ch);
    std::vector<Slot> slots;
    if (ScrollList* list = live<ScrollList>(parent)) {
        if (const Node* self = node_of(parent)) clip = intersect(clip, self->rect);
        slots = list_slots(*list, kids, p);
    } else if (const LayoutGroup* group = live<LayoutGroup>(parent)) {
        slots = group_slots(*group, kids, p);
    }
    for (std::size_t k = 0; k < kids.size(); ++k) {
        SceneObject& ch = *kids[k];
        const UiRect* r = ch.try_get<UiRect>();
        const Vec2 local = ch.transform.local_position;
        Rect u;
        if (!slots.empty()) u = in_slot(ch, slots[k]);
        else if (r) u = anchored(*r, local, p);
        else u = {p.x + local.x, p.y + local.y, p.w, p.h};
        const Vec2 pivot = r ? r->pivot : Vec2{0.5f, 0.5f};
        const Vec2 s = ch.transform.local_scale;
        if (s.x != 1 || s.y != 1) {
            // Resizes about the pivot: 100 wide at x 0 with pivot 0.5 and scale 2 becomes 200 wide
            // at -50. Children are then placed in the larger rectangle, but `scale` is passed on
            // unchanged, so their own sizes and fonts do not grow.
            const Vec2 at{u.x + pivot.x * u.w, u.y + pivot.y * u.h};
            u.w *= std::abs(s.x);
            u.h *= std::abs(s.y);
            u.x = at.x - pivot.x * u.w;
            u.y = at.y - pivot.y * u.h;
        }
        // A negative scale mirrors, and a mirrored child in a mirrored parent comes out the right
        // way round.
        const bool fx = flip_x != (s.x < 0), fy = flip_y != (s.y < 0);
        add_node(ch, u, canvas_h, scale, clip, canvas, fx, fy);
        layout_children(ch, u, canvas_h, scale, clip, canvas, fx, fy);
    }
}

// Null for an object the last layout left out, such as one hidden or outside a canvas. The pointer
// goes stale at the next layout.
const UiSystem::Node* UiSystem::node_of(const SceneObject& obj) const {
    auto it = index_.find(&obj);
    return it == index_.end() ? nullptr : &nodes_[it->second];
}

std::optional<Rect> UiSystem::screen_rect(const SceneObject& obj) const {
    if (const Node* n = node_of(obj)) return n->rect;
    return std::nullopt;
}

std::optional<Rect> UiSystem::visible_rect(const SceneObject& obj) const {
    if (const Node* n = node_of(obj)) return intersect(n->rect, n->clip);
    return std::nullopt;
}

// --- hit testing ---

Dropdown* UiSystem::open_dropdown() const {
    // Needing a node keeps an open list on a hidden screen from taking taps and keys. With several
    // open, the first one found counts.
    for (Dropdown* d : scene_.find_components<Dropdown>())
        if (d->open && d->enabled() && node_of(d->object())) return d;
    return nullptr;
}

std::optional<Rect> UiSystem::option_rect(const Dropdown& d, int i) const {
    const Node* n = node_of(d.object());
    const int count = static_cast<int>(d.options.size());
    if (!n || i < 0 || i >= count) return std::nullopt;
    // Below the dropdown if it fits, else above; a list taller than the room is moved (and its
    // rows made lower if need be) so that every option stays on screen.
    float row = n->rect.h;
    if (row * count > screen_.y) row = screen_.y / count;
    const float total = row * count;
    const float below_top = n->rect.y + n->rect.h, above_top = n->rect.y - total;
    // A dropdown at 600, 50 high, with 4 options on a screen 720 high: 650 + 200 does not fit
    // below, 600 - 200 = 400 does above, so the list starts at 400. If neither fits, it ends at
    // the bottom of the screen.
    float top = below_top + total <= screen_.y ? below_top : above_top >= 0 ? above_top : screen_.y - total;
    top = std::clamp(top, 0.0f, std::max(0.0f, screen_.y - total)) + row * i;
    return Rect{n->rect.x, top, n->rect.w, row};
}

// The open list is asked first, as it is drawn over everything. After that the last node that
// takes taps and shows at the point wins. Its control may be an ancestor, or missing, and then the
// object still stops the tap; an empty Hit means nothing was there.
UiSystem::Hit UiSystem::hit(Vec2 px) const {
    Hit h;
    if (Dropdown* d = open_dropdown()) {
        for (int i = 0; i < static_cast<int>(d->options.size()); ++i)
            if (auto r = option_rect(*d, i); r && r->contains(px)) {
                h.object = &d->object();
                h.control = d;
                h.popup = d;
                h.option = i;
                return h;
            }
    }
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const Node& n = *it;
        if (!intersect(n.rect, n.clip).contains(px) || n.rect.w <= 0 || n.rect.h <= 0) continue;
        if (!is_target(*n.object)) continue;
        h.object = n.object;
        h.control = control_of(*n.object);
        return h;
    }
    return h;
}

// --- pointers ---

void UiSystem::dispatch(Input& input, Vec2 screen) {
    layout(screen);
    // Pointers that are gone (a scene switch, a cleared input) let go of what they held.
    std::erase_if(captures_, [&](Capture& c) {
        if (input.pointer(c.pointer)) return false;
        cancel(c);
        return true;
    });
    for (const Input::Pointer& p : input.pointers()) {
        if (p.pressed) {
            // A press from a pointer that still holds something means its release was not seen, so
            // the old hold is dropped without a tap.
            for (auto it = captures_.begin(); it != captures_.end(); ++it)
                if (it->pointer == p.id) {
                    cancel(*it);
                    captures_.erase(it);
                    break;
                }
            pointer_down(p.id, p.position);
        }
        // Looked up after pointer_down, which may add the capture and move the vector's storage. A
        // pointer pressed and released in one frame runs through down, move and up here in one go.
        auto it = std::find_if(captures_.begin(), captures_.end(), [&](const Capture& c) { return c.pointer == p.id; });
        if (it == captures_.end()) continue;
        pointer_move(*it, p.position);
        if (p.released) {
            // pointer_up works on a copy with the capture already gone, so handlers it sets off
            // find this pointer free.
            Capture c = *it;
            captures_.erase(it);
            pointer_up(c, p.position);
        }
    }
    // A control that went away or was hidden while held is let go.
    std::erase_if(captures_, [&](Capture& c) {
        Component* ctl = c.control.get();
        if (ctl && ctl->active_and_enabled()) return false;
        cancel(c);
        return true;
    });
    for (const Input::Pointer& p : input.pointers())
        if (p.pressed) focus_shown_ = false;  // a finger or the mouse: no keyboard mark
    navigate(input);
}

// --- keyboard and pad focus ---

namespace {

constexpr std::int64_t kFocusPointer = -2;  // the "pointer" that Enter, Space or pad A press with

bool any_down(const Input& in, std::initializer_list<std::string_view> keys) {
    for (auto k : keys)
        if (in.key_down(k)) return true;
    return false;
}
void consume_all(Input& in, std::initializer_list<std::string_view> keys) {
    for (auto k : keys) in.consume(k);
}

const std::initializer_list<std::string_view> kPressKeys = {"return", "keypad enter", "space", "pad_a"};
const std::initializer_list<std::string_view> kBackKeys = {"escape", "pad_b"};

Vec2 centre(const Rect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

}  // namespace

// Reachable means that a tap on the middle of its visible part would get to this control, so what
// lies under a dialog is left out. A control clipped away has no such spot and is judged by its
// list, whose middle must show the list itself or something in it.
bool UiSystem::reachable(const Node& n, Component* c) const {
    if (n.rect.w <= 0 || n.rect.h <= 0) return false;
    const Rect vis = intersect(n.rect, n.clip);
    if (vis.w > 0 && vis.h > 0) return hit(centre(vis)).control == c;
    // Scrolled out of its list: reachable when the list itself is (focus scrolls it back in).
    ScrollList* list = list_above(c->object());
    const Node* ln = list ? node_of(list->object()) : nullptr;
    if (!ln) return false;
    const Rect lv = intersect(ln->rect, ln->clip);
    if (lv.w <= 0 || lv.h <= 0) return false;
    const SceneObject* o = hit(centre(lv)).object;
    return o && (o == &list->object() || o->is_descendant_of(list->object()));
}

const SceneObject* UiSystem::focus_scope() const {
    // The topmost active modal panel holds the focus; without one, the navigable canvases do.
    const SceneObject* scope = nullptr;
    // Overwritten at each match, so the last node in drawing order, the topmost modal panel, is
    // what remains.
    for (const Node& n : nodes_)
        if (Panel* p = live<Panel>(*n.object); p && p->modal) scope = n.object;
    return scope;
}

bool UiSystem::focusable(const Node& n, Component* c, const SceneObject* scope) const {
    if (scope ? !(n.object == scope || n.object->is_descendant_of(*scope))
              : !(n.canvas < static_cast<int>(canvas_navigable_.size()) && canvas_navigable_[n.canvas]))
        return false;
    return c->enabled() && is_interactable(c) && reachable(n, c);
}

// The order is that of the layout, which step_focus follows for Tab. At most one control of an
// object is considered, the first enabled one that is not a ScrollList.
std::vector<Component*> UiSystem::focus_candidates() const {
    const SceneObject* scope = focus_scope();
    std::vector<Component*> out;
    for (const Node& n : nodes_) {
        for (const auto& c : n.object->components()) {
            if (!c->enabled() || dynamic_cast<ScrollList*>(c.get()) || !is_control(c.get())) continue;
            if (focusable(n, c.get(), scope)) out.push_back(c.get());
            break;
        }
    }
    return out;
}

void UiSystem::set_focus(Component* control, bool show_mark) {
    focus_on(control);
    focus_shown_ = show_mark && control;
}

void UiSystem::focus_on(Component* c) {
    if (c == focus_.get()) return;
    release_focus_press();
    focus_.reset(c);
    if (!c) return;
    // Bring it into its list's view.
    ScrollList* list = list_above(c->object());
    const Node* ln = list ? node_of(list->object()) : nullptr;
    const Node* n = node_of(c->object());
    if (!ln || !n || ln->scale <= 0) return;
    const float pad = list->padding * ln->scale;
    const float top = ln->rect.y + pad, bottom = ln->rect.y + ln->rect.h - pad;
    // Pixels are turned back into list units: at scale 0.5 a control ending 30 pixels below the
    // view adds 60 to the scroll. The layout that follows keeps the scroll in range and replaces
    // the nodes, so node pointers taken before a call to focus_on must not be used after it.
    if (n->rect.y < top) list->scroll -= (top - n->rect.y) / ln->scale;
    else if (n->rect.y + n->rect.h > bottom) list->scroll += (n->rect.y + n->rect.h - bottom) / ln->scale;
    layout(screen_);
}

void UiSystem::release_focus_press() {
    if (Button* b = focus_pressed_.get()) b->pointer_up(kFocusPointer, b == focus_.get());
    focus_pressed_.reset();
}

void UiSystem::step_focus(int by) {
    const auto all = focus_candidates();
    if (all.empty()) return;
    const auto it = std::find(all.begin(), all.end(), focus_.get());
    const int n = static_cast<int>(all.size());
    // With no current focus, forward starts at the first control (-1 + 1 = 0) and backward at the
    // last. C++ keeps the sign in %, so n is added below: with 4 controls, -1 % 4 + 4 = 3.
    const int at = it == all.end() ? (by > 0 ? -1 : 0) : static_cast<int>(it - all.begin());
    focus_on(all[((at + by) % n + n) % n]);
}

void UiSystem::move_focus(Vec2 dir) {
    const Node* from = focus_ ? node_of(focus_->object()) : nullptr;
    if (!from) return;
    const Vec2 c = centre(from->rect);
    Component* best = nullptr;
    float best_score = 0;
    const ScrollList* own_list = list_above(focus_->object());
    for (Component* k : focus_candidates()) {
        if (k == focus_.get()) continue;
        const Node* n = node_of(k->object());
        // What a list has scrolled out of view is reached through the list, from inside it.
        const Rect vis = intersect(n->rect, n->clip);
        if ((vis.w <= 0 || vis.h <= 0) && list_above(k->object()) != own_list) continue;
        // Beyond the focused control's centre in that direction, and not further aside than
        // ahead; the nearest by the gaps between the rectangles, sideways counting double, so
        // the one straight ahead wins over a closer one off to the side.
        const Vec2 v = centre(n->rect) - c;
        const float ahead = v.x * dir.x + v.y * dir.y;
        const bool horizontal = dir.x != 0;
        const Rect& a = from->rect;
        const Rect& b = n->rect;
        const float gap_along = horizontal ? (dir.x > 0 ? b.x - (a.x + a.w) : a.x - (b.x + b.w))
                                           : (dir.y > 0 ? b.y - (a.y + a.h) : a.y - (b.y + b.h));
        const float gap_across = horizontal ? std::max({0.0f, b.y - (a.y + a.h), a.y - (b.y + b.h)})
                                            : std::max({0.0f, b.x - (a.x + a.w), a.x - (b.x + b.w)});
        if (ahead <= 1.0f || gap_across > ahead) continue;
        // Overlap along the way counts as 0. Straight ahead at a gap of 100 scores 100; a gap of
        // 40 with 50 to the side scores 40 + 100 = 140 and loses.
        const float score = std::max(0.0f, gap_along) + 2 * gap_across;
        if (!best || score < best_score) best = k, best_score = score;
    }
    if (best) focus_on(best);
}

void UiSystem::navigate(Input& in) {
    const bool up = any_down(in, {"up", "pad_up"}), down = any_down(in, {"down", "pad_down"});
    const bool left = any_down(in, {"left", "pad_left"}), right = any_down(in, {"right", "pad_right"});
    const bool tab = in.key_down("tab"), press = any_down(in, kPressKeys), back = any_down(in, kBackKeys);

    // An open dropdown takes the keys first, whoever opened it.
    if (Dropdown* d = open_dropdown()) {
        const int n = static_cast<int>(d->options.size());
        if (popup_option_ < 0 || popup_option_ >= n) popup_option_ = std::clamp(d->value, 0, std::max(0, n - 1));
        if (up || down) {
            popup_option_ = std::clamp(popup_option_ + (down ? 1 : -1), 0, std::max(0, n - 1));
            focus_shown_ = true;  // the row the keys are on is marked
            consume_all(in, {"up", "pad_up", "down", "pad_down"});
        }
        if (press) {
            d->open = false;
            d->set_value(popup_option_);
            consume_all(in, kPressKeys);
        } else if (back) {
            d->open = false;
            consume_all(in, kBackKeys);
        }
        return;
    }
    popup_option_ = -1;

    if (back) {
        Panel* top = nullptr;
        // As in focus_scope, the last match is the topmost, so one press closes one dialog.
        for (const Node& n : nodes_)
            if (Panel* p = live<Panel>(*n.object); p && p->closable) top = p;
        if (top) {
            top->close();
            consume_all(in, kBackKeys);
            // Closing changes what is visible, and the focus checks below read the nodes.
            layout(screen_);
        }
    }

    Component* f = focus_.get();
    const Node* fn = f ? node_of(f->object()) : nullptr;
    if (f && (!fn || !focusable(*fn, f, focus_scope()))) {
        // Hidden, covered or switched off. A shown focus goes back where it came from (a closed
        // dialog's opener) or to the first control (of a dialog that opened over it); a hidden
        // one waits for a key.
        const auto all = focus_candidates();
        // Read before the next lines overwrite it. Say Play is focused and a dialog opens:
        // focus_return_ becomes Play and the dialog's first control gets the focus. When the
        // dialog closes, back_to is Play, which is a candidate again, so the focus returns there.
        Component* back_to = focus_return_.get();
        const bool can_return = back_to && std::find(all.begin(), all.end(), back_to) != all.end();
        focus_return_.reset(f);
        focus_on(!focus_shown_ || all.empty() ? nullptr : can_return ? back_to : all.front());
        f = focus_.get();
    }
    // The press lasts as long as one of its keys is held; when the last is let go, or the button
    // is hidden, it ends.
    if (focus_pressed_ && (!focus_pressed_->active_and_enabled() ||
                           !(in.key_held("return") || in.key_held("keypad enter") || in.key_held("space") ||
                             in.key_held("pad_a"))))
        release_focus_press();
    if (!(up || down || left || right || tab || press)) return;  // the common frame: no focus key
    const auto all = focus_candidates();
    if (all.empty()) return;

    const bool moving = up || down || left || right || tab;
    if (!f || !focus_shown_) {
        // The first focus key only shows where the focus is.
        if (!moving && !press) return;
        if (!f) focus_on(all.front());
        focus_shown_ = true;
        consume_all(in, {"up", "pad_up", "down", "pad_down", "left", "pad_left", "right", "pad_right", "tab"});
        if (!press) return;
        f = focus_.get();
    }
    // On a slider left and right change the value, so up, down or Tab are the ways off it.
    if (auto* s = dynamic_cast<Slider*>(f); s && (left || right)) {
        s->set_value(s->value + (right ? s->key_step : -s->key_step));
        consume_all(in, {"left", "pad_left", "right", "pad_right"});
    } else if (left || right || up || down) {
        move_focus({right ? 1.0f : left ? -1.0f : 0.0f, down ? 1.0f : up ? -1.0f : 0.0f});
        consume_all(in, {"up", "pad_up", "down", "pad_down", "left", "pad_left", "right", "pad_right"});
    } else if (tab) {
        step_focus(in.key_held("left shift") || in.key_held("right shift") ? -1 : 1);
        in.consume("tab");
    }
    // Read again, as a move in this same frame may have changed the focus.
    if (press && (f = focus_.get())) {
        if (auto* b = dynamic_cast<Button*>(f)) {
            b->pointer_down(kFocusPointer);
            // Remembered only if the button took the press, so no release is sent for one it
            // refused.
            if (b->pressed_by() == kFocusPointer) focus_pressed_.reset(b);
        } else if (auto* t = dynamic_cast<Toggle*>(f)) {
            t->set_on(!t->is_on);
        } else if (auto* d = dynamic_cast<Dropdown*>(f)) {
            d->open = true;
            popup_option_ = d->value;
        }
        consume_all(in, kPressKeys);
    }
}

void UiSystem::pointer_down(std::int64_t id, Vec2 at) {
    const Hit h = hit(at);
    // A tap on the dropdown's own box is let through, since pointer_up closes the list there;
    // closing it here and then capturing it would make the release open it again.
    if (Dropdown* open = open_dropdown(); open && h.popup != open && h.control != open) {
        open->open = false;  // a tap beside an open list closes it and does nothing else
        return;
    }
    if (h.popup) {
        Capture c{id, h.popup, h.popup, h.option, at};
        captures_.push_back(c);
        return;
    }
    if (!h.control) return;
    Capture c{id, h.control, nullptr, -1, at};
    if (auto* b = dynamic_cast<Button*>(h.control)) {
        // A button that is not interactable is captured without being pressed, so a drag starting
        // on it can still scroll its list.
        if (b->interactable) b->pointer_down(id);
    } else if (auto* s = dynamic_cast<Slider*>(h.control)) {
        // The value jumps to the finger: at 150 on a slider from 100, 200 wide, it is 50 / 200 =
        // 0.25.
        if (const Node* n = node_of(s->object()); n && s->interactable && n->rect.w > 0)
            s->set_value((at.x - n->rect.x) / n->rect.w);
    } else if (auto* l = dynamic_cast<ScrollList*>(h.control)) {
        c.scrolling = true;
        c.start_scroll = l->scroll;
    }
    captures_.push_back(c);
}

void UiSystem::pointer_move(Capture& c, Vec2 at) {
    Component* ctl = c.control.get();
    if (!ctl || c.popup) return;
    if (c.scrolling) {
        auto* l = static_cast<ScrollList*>(ctl);
        const Node* n = node_of(l->object());
        if (!n) return;
        const float view = n->rect.h / n->scale;
        // Counted from the start of the drag, not from the last move. A finger going from y 500 to
        // 400 at scale 0.5 adds 100 / 0.5 = 200 to the scroll.
        l->scroll = std::clamp(c.start_scroll + (c.start.y - at.y) / n->scale, 0.0f,
                               std::max(0.0f, l->content_height - view));
        return;
    }
    if (auto* s = dynamic_cast<Slider*>(ctl)) {
        if (const Node* n = node_of(s->object()); n && s->interactable && n->rect.w > 0)
            s->set_value((at.x - n->rect.x) / n->rect.w);
        return;
    }
    // A finger that moves along a list while on one of its buttons scrolls the list instead.
    ScrollList* l = list_above(ctl->object());
    const Node* n = node_of(ctl->object());
    if (!l || !n || std::abs(at.y - c.start.y) < l->drag_threshold * n->scale) return;
    // The button must be let go before the capture forgets it, or it would stay pressed.
    cancel(c);
    c.control = l;
    c.scrolling = true;
    c.start_scroll = l->scroll;
    pointer_move(c, at);  // from the first touch, so the card stays under the finger
}

void UiSystem::pointer_up(Capture& c, Vec2 at) {
    Component* ctl = c.control.get();
    if (!ctl) return;
    const Hit h = hit(at);
    if (Dropdown* d = c.popup.get()) {
        if (h.popup == d && h.option == c.option) {
            d->open = false;
            d->set_value(c.option);
        }
        return;
    }
    if (c.scrolling) return;
    if (auto* b = dynamic_cast<Button*>(ctl)) {
        // Told in both cases, so the button comes up even when the finger has slid off.
        b->pointer_up(c.pointer, h.control == b);
    } else if (auto* t = dynamic_cast<Toggle*>(ctl)) {
        if (h.control == t && t->interactable) t->set_on(!t->is_on);
    } else if (auto* d = dynamic_cast<Dropdown*>(ctl)) {
        if (h.control == d && d->interactable) d->open = !d->open;
    }
}

// Of the controls captured here, a button is the one told of a press when it starts, so it is the
// one to tell that it ended; false means the pointer was not lifted over it. Sliders keep the
// value they have.
void UiSystem::cancel(Capture& c) {
    if (auto* b = dynamic_cast<Button*>(c.control.get())) b->pointer_up(c.pointer, false);
}

void UiSystem::cancel_all() {
    for (Capture& c : captures_) cancel(c);
    captures_.clear();
}

void UiSystem::on_object_removed(SceneObject&) {
    // The layout points at objects; it is rebuilt before its next use.
    nodes_.clear();
    // With both empty, node_of gives null and hit finds nothing, rather than reaching a removed
    // object.
    index_.clear();
}

// --- drawing ---

// A frame just outside the focused control, clipped as the control is.
void UiSystem::draw_focus(Renderer& r) {
    if (!focus_mark_shown() || !focus_->active_and_enabled()) return;
    const Node* n = node_of(focus_->object());
    if (!n) return;
    // At scale 0.5 the line is 3 thick and the gap 2, so the frame reaches 5 pixels beyond the
    // control.
    const float t = std::max(2.0f, 6 * n->scale), gap = std::max(1.0f, 4 * n->scale);
    const Rect b{n->rect.x - gap - t, n->rect.y - gap - t, n->rect.w + 2 * (gap + t), n->rect.h + 2 * (gap + t)};
    Rect clip = n->clip;
    if (ScrollList* list = list_above(focus_->object()))
        if (const Node* ln = node_of(list->object())) clip = intersect(ln->rect, ln->clip);
    r.set_clip(&clip);
    outline(r, b, t, kFocusColor);
    r.set_clip(nullptr);
}

void UiSystem::draw(Renderer& r) {
    for (const Node& n : nodes_) {
        const Rect vis = intersect(n.rect, n.clip);
        if (vis.w <= 0 || vis.h <= 0) continue;
        r.set_clip(&n.clip);
        const SceneObject& o = *n.object;
        Image* img = live<Image>(o);
        Button* btn = live<Button>(o);
        if (img) {
            Sprite sprite = img->sprite;
            Color color = img->color;
            // An Image on a button's object is what gets drawn, with the button lending its
            // pictures or tint; a pressed picture wins over the tint.
            if (btn) {
                if (btn->is_pressed() && !btn->pressed_sprite.empty()) sprite = btn->pressed_sprite;
                else if (btn->is_pressed()) color = times(color, btn->pressed_tint);
                else if (!btn->normal.empty()) sprite = btn->normal;
                if (!btn->interactable) color.a *= 0.5f;
            }
            draw_picture(r, n.rect, sprite, color, img->fill, n.flip_x, n.flip_y, img->preserve_aspect);
        } else if (btn) {
            const bool down = btn->is_pressed();
            const Sprite& sprite = down && !btn->pressed_sprite.empty() ? btn->pressed_sprite : btn->normal;
            Color color = sprite.empty() ? btn->color : Color{1, 1, 1, 1};
            if (down && (btn->pressed_sprite.empty())) color = times(color, btn->pressed_tint);
            if (!btn->interactable) color.a *= 0.5f;
            draw_picture(r, n.rect, sprite, color, 1, n.flip_x, n.flip_y);
        }
        if (StageView* v = live<StageView>(o)) draw_stage(r, *v, n.rect, intersect(n.clip, n.rect));
        if (Slider* s = live<Slider>(o)) {
            const float v = std::clamp(s->value, 0.0f, 1.0f);
            Rect track = n.rect;
            // A plain track is a bar through the middle 40 percent: a slider 50 high gives a bar
            // of 20, starting 15 down.
            if (s->track_sprite.empty()) track = {n.rect.x, n.rect.y + n.rect.h * 0.3f, n.rect.w, n.rect.h * 0.4f};
            draw_picture(r, track, s->track_sprite, s->track_sprite.empty() ? s->track_color : Color{}, 1, false, false);
            draw_picture(r, track, s->fill_sprite, s->fill_sprite.empty() ? s->fill_color : Color{}, v, false, false);
            if (s->show_handle) {
                const float side = n.rect.h;
                // Centred on the end of the filled part, so at 0 and 1 half of the handle sticks
                // out of the slider.
                const Rect handle{n.rect.x + n.rect.w * v - side * 0.5f, n.rect.y, side, side};
                draw_picture(r, handle, s->handle_sprite, s->handle_sprite.empty() ? s->handle_color : Color{}, 1, false,
                             false, true);
            }
        }
        if (Toggle* t = live<Toggle>(o)) {
            const float side = std::min(n.rect.h, n.rect.w);
            const Sprite& sprite = t->is_on ? t->on_sprite : t->off_sprite;
            if (!sprite.empty()) {
                float w = side;
                if (auto vs = r.sprite_view_size(sprite.path)) w = std::min(n.rect.w, side * vs->x / vs->y);
                draw_picture(r, {n.rect.x, n.rect.y + (n.rect.h - side) * 0.5f, w, side}, sprite, {}, 1, false, false);
            } else {
                const Rect box{n.rect.x, n.rect.y + (n.rect.h - side) * 0.5f, side, side};
                r.fill_rect(box, t->box_color);
                if (t->is_on) {
                    const float in = side * 0.2f;
                    r.fill_rect({box.x + in, box.y + in, side - 2 * in, side - 2 * in}, t->check_color);
                }
            }
        }
        if (Dropdown* d = live<Dropdown>(o)) {
            if (!img) r.fill_rect(n.rect, d->background_color);
            TextStyle st;
            st.size_px = d->font_size * n.scale;
            st.wrap = false;
            st.shrink_to_fit = true;
            st.align = 0;
            st.color = d->text_color;
            const float pad = n.rect.h * 0.3f;
            // The right end is a square for the arrow. In 420 by 70 the pad is 21 and the caption
            // gets 420 - 70 - 21 = 329.
            r.draw_text(d->caption(), {n.rect.x + pad, n.rect.y, std::max(0.0f, n.rect.w - n.rect.h - pad), n.rect.h}, st);
            st.align = 1;
            st.shrink_to_fit = false;
            r.draw_text(d->open ? "\u25B2" : "\u25BC", {n.rect.x + n.rect.w - n.rect.h, n.rect.y, n.rect.h, n.rect.h}, st);
        }
        if (Label* l = live<Label>(o)) {
            TextStyle st;
            st.size_px = l->font_size * n.scale;
            st.bold = l->bold;
            st.wrap = l->wrap;
            st.shrink_to_fit = l->shrink_to_fit;
            st.align = align_code(l->align);
            st.color = l->color;
            r.draw_text(l->text, n.rect, st);
        }
    }
    r.set_clip(nullptr);
    draw_focus(r);
    // An open list lies over everything.
    if (Dropdown* d = open_dropdown()) {
        const Node* n = node_of(d->object());
        for (int i = 0; i < static_cast<int>(d->options.size()); ++i) {
            auto row = option_rect(*d, i);
            if (!row || !n) continue;
            r.fill_rect(*row, d->popup_color);
            // The current value's tint goes over the popup colour and below the text; the row the
            // keys are on has an outline instead, as the two can differ.
            if (i == d->value) r.fill_rect(*row, d->highlight_color);
            if (i == popup_option_ && focus_shown_) outline(r, *row, std::max(2.0f, 4 * n->scale), kFocusColor);
            TextStyle st;
            st.size_px = d->font_size * n->scale;
            st.wrap = false;
            st.shrink_to_fit = true;
            st.align = 0;
            st.color = d->text_color;
            const float pad = row->h * 0.3f;
            r.draw_text(d->options[i], {row->x + pad, row->y, std::max(0.0f, row->w - 2 * pad), row->h}, st);
        }
    }
}

}  // namespace ew
