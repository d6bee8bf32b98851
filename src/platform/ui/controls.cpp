#include "platform/ui/controls.hpp"

#include <algorithm>

#include "platform/core/dump.hpp"

namespace ew {

void Label::dump(DumpWriter& out) const { out.field("text", text); }

void Image::dump(DumpWriter& out) const {
    if (!sprite.empty()) out.field("sprite", sprite.path);
    out.field("fill", fill);
    out.field("alpha", color.a);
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
    if (pressed_by_ != pointer) return;
    pressed_by_ = kNone;
    on_release();
    if (over && interactable) on_click();
}

void Slider::set_value(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == value) return;
    value = v;
    on_change(value);
}
void Slider::dump(DumpWriter& out) const { out.field("value", value); }

void Toggle::set_on(bool on) {
    if (on == is_on) return;
    is_on = on;
    on_change(is_on);
}
void Toggle::dump(DumpWriter& out) const { out.field("on", is_on); }

void Dropdown::set_value(int v) {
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
