#include "battle/Fade_arrow.hpp"

#include "platform/core/scene_object.hpp"

void Fade_arrow::on_enable() { start_routine(Fade()); }

ew::Routine Fade_arrow::Fade() {
    co_await ew::wait_real(kShown);
    object().set_active(false);
}
