#pragma once
// A floating gold text: rises every frame and removes itself 2 s of real time after it is
// shown, also while the game is paused. Sits on the template's root next to its Label.
#include "platform/core/component.hpp"

class Float_gold : public ew::Component {
public:
    static constexpr float kRisePerFrame = 0.7f;  // along its own up axis, per rendered frame
    static constexpr double kLifetime = 2.0;      // seconds of real time

    // "+20", "+0", "-150".
    void Set_text(int temp);

    void on_enable() override;
    void update() override;
    const char* kind() const override { return "Float_gold"; }

private:
    ew::Routine Floating();
};
