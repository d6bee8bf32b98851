/*
 * Both routines start on enabling: `Arrow_blink` keeps showing its arrows, and each arrow's
 * `Fade_arrow` hides it again.
 */
#include "battle/Fade_arrow.hpp"

#include "platform/core/scene_object.hpp"

void Fade_arrow::on_enable() { start_routine(Fade()); }

ew::Routine Fade_arrow::Fade() {
    co_await ew::wait_real(kShown);
    object().set_active(false);
}

void Arrow_blink::on_enable() { start_routine(Blink()); }

void Arrow_blink::on_disable() {
    for (auto& a : arrows)
        if (a) a->set_active(false);
}

ew::Routine Arrow_blink::Blink() {
    for (;;) {
        for (auto& a : arrows)
            if (a) a->set_active(true);
        // By default an arrow shows for 0.7 s of every 1.2 s.
        co_await ew::wait_real(period);
    }
}
