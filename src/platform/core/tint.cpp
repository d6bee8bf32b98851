/*
 * Runs a colour fade as a coroutine that recomputes the colour each frame from the starting colour
 * and the elapsed time, so rounding errors do not add up.
 */
#include "platform/core/tint.hpp"

#include <algorithm>

#include "platform/core/component.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"

namespace ew {

Routine fade_to(Component& target, Color to, double seconds, bool real_time) {
    Ref<Component> ref(target);
    if (!dynamic_cast<Tinted*>(&target)) {
        log_warn(std::string("fade_to: a ") + target.kind() + " has no colour to fade");
        co_return;
    }
    const Color from = dynamic_cast<Tinted*>(&target)->tint();
    const Time& clock = target.scene().time();
    auto now = [&clock, real_time] { return real_time ? clock.real_time() : clock.game_time(); };
    const double start = now();
    for (;;) {
        // The target may go while the routine waits, so it is looked up again each time.
        Component* c = ref.get();
        if (!c) co_return;
        // A duration of zero or less gives 1 at once; 0.1 s into a 0.4 s fade gives 0.25.
        const float f = seconds > 0 ? static_cast<float>(std::clamp((now() - start) / seconds, 0.0, 1.0)) : 1.0f;
        Color& col = dynamic_cast<Tinted*>(c)->tint();
        col = {from.r + (to.r - from.r) * f, from.g + (to.g - from.g) * f, from.b + (to.b - from.b) * f,
               from.a + (to.a - from.a) * f};
        if (f >= 1) co_return;
        co_await next_frame();
    }
}

}  // namespace ew
