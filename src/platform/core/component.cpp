/*
 * Switches a component on and off so that on_enable and on_disable alternate, and passes routine
 * calls on to the scene.
 */
#include "platform/core/component.hpp"

#include "platform/core/scene.hpp"

namespace ew {

// Holders of the life token share this flag and can still read it after the component is gone.
Component::~Component() { life_->alive = false; }

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (on && object_) object_->scene().start_pending();
    if (!object_ || removed_ || !awoken_ || !object_->active_in_hierarchy()) return;
    if (on && !enable_called_) {
        // Set before the hook runs, so a set_enabled() call inside the hook already sees the new
        // state.
        enable_called_ = true;
        on_enable();
    } else if (!on && enable_called_) {
        enable_called_ = false;
        on_disable();
    }
}

bool Component::active_and_enabled() const {
    return enabled_ && !removed_ && object_ && object_->active_in_hierarchy();
}

App& Component::app() const { return scene().app(); }

void Component::start_routine(Routine routine) { scene().start_routine(*this, std::move(routine)); }

void Component::stop_all_routines() {
    if (object_) scene().stop_routines(*this);
}

}  // namespace ew
