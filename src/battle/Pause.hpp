#pragma once
// Keyboard pause: "x" and "e" each toggle the one pause flag (time scale 0 or 1); Slow_down
// toggles slow motion (0.2 or 1). Each toggle sets the time scale from its own flag alone.
#include "platform/core/component.hpp"

class Pause : public ew::Component {
public:
    bool pause = false;
    bool slow = false;

    void Set_pause();
    void Slow_down();

    void update() override;
    const char* kind() const override { return "Pause"; }
    void dump(ew::DumpWriter& out) const override;
};
