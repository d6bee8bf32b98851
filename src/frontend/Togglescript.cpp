/*
 * Derives the target's active state from the toggle each frame and calls set_active just on a
 * difference; without a toggle or a target it does nothing.
 */
#include "frontend/Togglescript.hpp"

#include "platform/core/scene_object.hpp"

void Togglescript::start() { toggle = object().try_get<ew::Toggle>(); }

void Togglescript::update() {
    ew::SceneObject* shown = Slider.get();
    if (!shown || !toggle) return;
    const bool want = !toggle->is_on;
    if (shown->active_self() != want) shown->set_active(want);
}
