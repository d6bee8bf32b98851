#pragma once
// Drives a battle: level type, arena, spawning the next enemy, rewards, the win and the
// survival score. One per battle scene, on the object named "Logic".
#include <array>

#include "battle/Level_enum.hpp"
#include "platform/core/component.hpp"

class Scene_manager : public ew::Component {
public:
    // Outlive scene changes.
    static Levels levels;             // survival at program start
    static float closest_column_x;    // the arena column behind the current enemy
    static constexpr std::array<int, 6> level_rewards{5, 20, 35, 50, 90, 150};

    // Bonus for winning campaign level `set` (0..5); 0 for anything else.
    static int Get_level_reward(int set);
    static void Set_level_type(Levels set) { levels = set; }

    const char* kind() const override { return "Scene_manager"; }

    // Program-start values (fresh runs in tests).
    static void reset_statics();
};
