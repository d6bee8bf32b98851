#pragma once
// The battle's level type: the survival run or one of the six campaign levels. The set-up
// dialog writes it into Scene_manager::levels before the battle scene loads.
struct Level_enum {
    enum Levels : int {
        survival = 0,
        level0 = 1,
        level1 = 2,
        level2 = 3,
        level3 = 4,
        level4 = 5,
        level5 = 6,
    };
};

using Levels = Level_enum::Levels;
