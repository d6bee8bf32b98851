#include "battle/Pause.hpp"

#include "platform/app/app.hpp"
#include "platform/core/dump.hpp"
#include "platform/input/input.hpp"

void Pause::Set_pause() {
    app().time().set_time_scale(pause ? 1.0f : 0.0f);
    pause = !pause;
}

void Pause::Slow_down() {
    app().time().set_time_scale(slow ? 1.0f : 0.2f);
    slow = !slow;
}

void Pause::update() {
    // Both keys in one frame toggle twice: the pause stays as it was.
    if (app().input().key_down("x")) Set_pause();
    if (app().input().key_down("e")) Set_pause();
}

void Pause::dump(ew::DumpWriter& out) const {
    out.field("pause", pause);
    out.field("slow", slow);
}
