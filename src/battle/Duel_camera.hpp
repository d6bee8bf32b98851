#pragma once
// Moves its virtual camera's object to frame the duel: the midpoint of the human fighter and
// the current enemy, or, with no enemy, the human fighter shifted towards the enemy's side.
// Kept inside the arena's art so the view never shows past its ends, on a screen of any width.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

class Scene_manager;

class Duel_camera : public ew::Component {
public:
    ew::Ref<Scene_manager> manager;
    float side = 1;           // +1: cam1 (enemy to the right), -1: cam2
    float lead = 6.5f;        // world units towards the enemy's side when there is none
    float height = 4.0f;      // world y of the view's centre
    float half_width = 30.0f;      // the art reaches ±half_width
    float view_half_height = 7.0f;  // as the camera's ortho size; the screen's aspect gives the width
    void update() override;
    // The furthest the view's centre may go from the middle on a screen of this size (0 when the
    // view is wider than the art).
    float limit(ew::Vec2 screen) const;
    const char* kind() const override { return "Duel_camera"; }
};
