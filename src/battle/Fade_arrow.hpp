#pragma once
// A pointer at a control that hides itself 0.7 s of real time after each time it is shown.
#include "platform/core/component.hpp"

class Fade_arrow : public ew::Component {
public:
    static constexpr double kShown = 0.7;  // seconds of real time

    void on_enable() override;
    const char* kind() const override { return "Fade_arrow"; }

private:
    ew::Routine Fade();
};
