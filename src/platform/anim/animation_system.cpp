/*
 * Holds references to a scene's animators and steps the active, enabled ones. Entries whose
 * animator is gone are dropped before each step.
 */
#include "platform/anim/animation_system.hpp"

#include <algorithm>

#include "platform/anim/animator.hpp"
#include "platform/core/time.hpp"

namespace ew {

void AnimationSystem::add(Animator& animator) {
    for (const auto& a : animators_)
        if (a.get() == &animator) return;
    animators_.emplace_back(animator);
}

void AnimationSystem::late_update() { advance(scene_.time().delta()); }

void AnimationSystem::advance(float game_delta) {
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
    if (!(game_delta > 0)) return;
    // Events may create animators; those start with the next frame.
    const std::size_t n = animators_.size();
    // Indexed, because an animator added during the loop may reallocate the vector and invalidate
    // iterators.
    for (std::size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i].get(); a && a->active_and_enabled()) a->advance(game_delta);
}

}  // namespace ew
