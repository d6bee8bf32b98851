#pragma once
// The battle screen's hold-to-act buttons. Each sits on an object with a Button and acts on
// the human fighter while a finger holds it, so walking and guarding work beside a tapped
// attack.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

class Player_input;

// Binds press and release of the Button on the same object.
class Hold_control : public ew::Component {
public:
    ew::Ref<Player_input> player;

    virtual void Press() = 0;
    virtual void Release() = 0;
    void awake() override;
};

// Walks towards -x (screen left) while held.
class Walk_left : public Hold_control {
public:
    void Press() override;
    void Release() override;  // also back to the idle stance
    const char* kind() const override { return "Walk_left"; }
};

// Walks towards +x (screen right) while held.
class Walk_right : public Hold_control {
public:
    void Press() override;
    void Release() override;  // also back to the idle stance
    const char* kind() const override { return "Walk_right"; }
};

// Holds the high guard; the fighter's frame step enters and leaves it.
class Upper_block_btn : public Hold_control {
public:
    void Press() override;
    void Release() override;
    const char* kind() const override { return "Upper_block_btn"; }
};

// The second block button: no move guards low (the high guard stops every blow), so it backs
// the fighter out of reach, stepping away from the opponent while held.
class Lower_block_btn : public Hold_control {
public:
    void Press() override;
    void Release() override;  // also back to the idle stance
    const char* kind() const override { return "Lower_block_btn"; }
};
