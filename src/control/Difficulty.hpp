#pragma once
// The chosen difficulty and the fighters' animation speed factor; both outlive scenes.
#include "platform/core/component.hpp"

namespace ew {
class SettingsStore;
}

class Difficulty : public ew::Component {
public:
    static constexpr int kLevels = 5;  // 0 "very_easy" .. 4 "insane"

    static float speed_mod;  // 1.1 from program start

    static int _difficulty() { return difficulty; }
    // Stores the choice under "diff" as well. An index without a row in the opponent's
    // tables becomes 0, with a line in the debug log.
    static void Set_diff(int diff);

    // For this run only, nothing stored (a battle started from the command line).
    static void Use_for_run(int diff) { difficulty = checked(diff, "the command line"); }
    // The stored "diff" (0 when absent or out of range), as the start scene loads it.
    static int Stored(const ew::SettingsStore& store);

    // Loads the stored "diff" while the scene is created, so every reader's activation and
    // start already sees it.
    void awake() override;
    const char* kind() const override { return "Difficulty"; }
    void dump(ew::DumpWriter& out) const override;

    // Program-start values (fresh runs in tests).
    static void reset_statics();

private:
    static int checked(int diff, const char* source);
    static int difficulty;
};
