/*
 * Changes the controls' state, fires their events and writes their dump fields. Pointer presses,
 * value setters and Panel::close store the new state before they fire, so a handler reads the
 * control as it now is. A setter given the value already held returns without firing, which also
 * stops two controls that set each other from looping.
 */
#include "platform/ui/controls.hpp"

#include <algorithm>

#include "platform/core/dump.hpp"
#include "platform/core/scene_object.hpp"

namespace ew {

void Label::dump(DumpWriter& out) const { out.field("text", text); }

void UiRect::dump(DumpWriter& out) const {
    out.field("rect", Vec2{rect.x, rect.y});
    out.field("size", Vec2{rect.w, rect.h});
}

void UiRect::place(Vec2 anchor, Vec2 pivot_, Vec2 size_) {
    anchor_min = anchor_max = anchor;
    pivot = pivot_;
    size = size_;
}

void UiRect::stretch(Vec2 anchor_min_, Vec2 anchor_max_, float left, float bottom, float right, float top) {
    anchor_min = anchor_min_;
    anchor_max = anchor_max_;
    pivot = {0.5f, 0.5f};
    // `size` adds to the anchors' span, so margins go in negated. In a parent 1000 wide with left
    // 120 and right 20, the width is 1000 - 140 = 860 and the offset 50, giving edges at 120 and
    // 980.
    size = {-(left + right), -(bottom + top)};
    // The pivot sits midway, so the offset is half the difference of the margins.
    object().transform.local_position = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

void Image::dump(DumpWriter& out) const {
    if (!sprite.empty()) out.field("sprite", sprite.path);
    out.field("fill", fill);
    out.field("alpha", color.a);
}

void Panel::close() {
    // A handler of on_close that calls close() again ends here.
    if (!object().active_self()) return;
    object().set_active(false);
    on_close();
}
void Panel::dump(DumpWriter& out) const {
    if (modal) out.field("modal", true);
    if (closable) out.field("closable", true);
}

void ScrollList::dump(DumpWriter& out) const {
    out.field("scroll", scroll);
    out.field("content_height", content_height);
}

void Button::dump(DumpWriter& out) const {
    out.field("pressed", is_pressed());
    out.field("interactable", interactable);
}

void Button::pointer_down(long long pointer) {
    if (!interactable || is_pressed()) return;
    pressed_by_ = pointer;
    on_press();
}

void Button::pointer_up(long long pointer, bool over) {
    // Only the pointer that pressed the button can release it; a second finger lifting changes
    // nothing.
    if (pressed_by_ != pointer) return;
    pressed_by_ = kNone;
    on_release();
    // `interactable` is read after on_release, so a release handler that disables the button also
    // cancels the click.
    if (over && interactable) on_click();
}

void Slider::set_value(float v) {
    // Clamped before the comparison: at 1, a request for 1.5 fires nothing.
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == value) return;
    value = v;
    on_change(value);
}
void Slider::dump(DumpWriter& out) const {
    out.field("value", value);
    if (!interactable) out.field("interactable", false);
}

void Toggle::set_on(bool on) {
    if (on == is_on) return;
    is_on = on;
    on_change(is_on);
}
void Toggle::dump(DumpWriter& out) const {
    out.field("on", is_on);
    if (!interactable) out.field("interactable", false);
}

void Dropdown::set_value(int v) {
    // An index out of range is ignored, not clamped, so an empty option list refuses every value.
    if (v < 0 || v >= static_cast<int>(options.size()) || v == value) return;
    value = v;
    on_change(value);
}
void Dropdown::dump(DumpWriter& out) const {
    out.field("value", value);
    out.field("caption", caption());
    out.field("open", open);
}

}  // namespace ew
