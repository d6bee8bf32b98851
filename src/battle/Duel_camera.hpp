#pragma once
// Moves its virtual camera's object to frame the duel: the midpoint of the human fighter and
// the current enemy, or, with no enemy, the human fighter shifted towards the enemy's side.
// Kept inside the arena so the view never shows past its ends.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

class Scene_manager;

class Duel_camera : public ew::Component {
public:
    ew::Ref<Scene_manager> manager;
    float side = 1;           // +1: cam1 (enemy to the right), -1: cam2
    float lead = 6.5f;        // world units towards the enemy's side when there is none
    float height = 4.0f;      // world y of the view's centre
    float limit = 18.0f;      // the centre stays within ±limit
    void update() override;
    const char* kind() const override { return "Duel_camera"; }
};
