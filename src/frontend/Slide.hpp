#pragma once
// Fills its own image as far as a slider's value, every frame.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/controls.hpp"

class Slide : public ew::Component {
public:
    ew::Ref<ew::Slider> slider;

    void start() override;
    void update() override;
    const char* kind() const override { return "Slide"; }

private:
    ew::Ref<ew::Image> Filler;  // the image on this object
};
