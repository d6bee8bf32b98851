#include "battle/float_gold.hpp"

#include <cmath>
#include <string>

#include "persistence/number_text.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/ui/controls.hpp"

void Float_gold::Set_text(int temp) {
    auto* label = object().try_get_in_children<ew::Label>();
    if (!label) return;
    const std::string amount = number_text::plain(temp);
    label->text = temp >= 0 ? "+" + amount : amount;
}

void Float_gold::on_enable() { start_routine(Floating()); }

ew::Routine Float_gold::Floating() {
    co_await ew::wait_real(kLifetime);
    object().destroy();
}

void Float_gold::update() {
    // Own up axis, unscaled: the rotation alone turns it. A fixed step per frame, on purpose
    // independent of the time scale.
    auto& t = object().transform;
    const float r = ew::deg_to_rad(t.rotation());
    t.set_position(t.position() + ew::Vec2{-std::sin(r), std::cos(r)} * kRisePerFrame);
}
