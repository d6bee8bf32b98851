#pragma once
// Shows an object while its own toggle is off and hides it while it is on, every frame.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/controls.hpp"

class Togglescript : public ew::Component {
public:
    ew::Ref<ew::SceneObject> Slider;

    void start() override;
    void update() override;
    const char* kind() const override { return "Togglescript"; }

private:
    ew::Ref<ew::Toggle> toggle;  // the toggle on this object
};
