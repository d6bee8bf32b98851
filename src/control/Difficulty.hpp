#pragma once
// The chosen difficulty and the fighters' animation speed factor; both outlive scenes.
#include "platform/core/component.hpp"

class Difficulty : public ew::Component {
public:
    static float speed_mod;  // 1.1 from program start

    static int _difficulty() { return difficulty; }
    // Stores the choice under "diff" as well.
    static void Set_diff(int diff);

    void start() override;
    const char* kind() const override { return "Difficulty"; }
    void dump(ew::DumpWriter& out) const override;

    // Program-start values (fresh runs in tests).
    static void reset_statics();

private:
    static int difficulty;
};
