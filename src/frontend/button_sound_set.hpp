#pragma once
// Sets the click sound on its own object to the stored sound volume when the scene starts; full
// volume when none was ever stored (unlike the cross-scene state's 0.5).
#include "platform/core/component.hpp"

class button_sound_set : public ew::Component {
public:
    void start() override;
    const char* kind() const override { return "button_sound_set"; }
};
