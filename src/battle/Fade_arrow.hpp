#pragma once
// A pointer at a control that hides itself 0.7 s of real time after each time it is shown.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

class Fade_arrow : public ew::Component {
public:
    static constexpr double kShown = 0.7;  // seconds of real time

    void on_enable() override;
    const char* kind() const override { return "Fade_arrow"; }

private:
    ew::Routine Fade();
};

// Shows its arrows again every `period` seconds of real time while its object is active (a
// tutorial panel pointing at the control it teaches); they hide with the object.
class Arrow_blink : public ew::Component {
public:
    std::vector<ew::Ref<ew::SceneObject>> arrows;  // each carries a Fade_arrow
    double period = 1.2;

    void on_enable() override;
    void on_disable() override;
    const char* kind() const override { return "Arrow_blink"; }

private:
    ew::Routine Blink();
};
