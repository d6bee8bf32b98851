#pragma once
// Advances every active, enabled Animator of a scene once a frame, after update and the routines,
// by the frame's game time. Animators register themselves when they wake.
#include <vector>

#include "platform/core/ref.hpp"
#include "platform/core/scene.hpp"

namespace ew {

class Animator;

class AnimationSystem : public SceneSystem {
public:
    explicit AnimationSystem(Scene& scene) : scene_(scene) {}
    void add(Animator& animator);
    void late_update() override;
    // Advances every animator by `game_delta` (late_update passes the frame's Time::delta()).
    void advance(float game_delta);
    std::size_t size() const { return animators_.size(); }

private:
    Scene& scene_;
    std::vector<Ref<Animator>> animators_;
};

}  // namespace ew
