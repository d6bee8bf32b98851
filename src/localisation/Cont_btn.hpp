#pragma once
// Sits on a button's label object in the battle scene: shows the "continue" text of the battle
// texts each time it becomes active. On an object without a label it does nothing.
#include "platform/core/component.hpp"

class Cont_btn : public ew::Component {
public:
    void on_enable() override;
    const char* kind() const override { return "Cont_btn"; }
};
