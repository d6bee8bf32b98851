#pragma once
// Colours that change over time: animation clips key them and scene code fades them.
#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"

namespace ew {

class Component;

// A component whose colour (alpha included) clips and fades may change: sprites, images, texts.
class Tinted {
public:
    virtual Color& tint() = 0;

protected:
    ~Tinted() = default;
};

// Moves the colour of `target` (a Tinted component) from what it is now to `to`, linearly over
// `seconds` of real time (game time when real_time is false, so it halts in a pause). Start it
// on the component the fade belongs to: `start_routine(fade_to(glow, {1, 1, 1, 0}, 0.4))`; it
// ends early, doing nothing more, when the target goes. A component that is not Tinted is left
// alone (logged).
Routine fade_to(Component& target, Color to, double seconds, bool real_time = true);

}  // namespace ew
