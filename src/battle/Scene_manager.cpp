#include "battle/Scene_manager.hpp"

#include "platform/core/statics.hpp"

Levels Scene_manager::levels = Level_enum::survival;
float Scene_manager::closest_column_x = 0.0f;
EW_STATIC_RESET(Scene_manager::reset_statics(););

void Scene_manager::reset_statics() {
    levels = Level_enum::survival;
    closest_column_x = 0.0f;
}

int Scene_manager::Get_level_reward(int set) {
    if (set < 0 || set >= static_cast<int>(level_rewards.size())) return 0;
    return level_rewards[static_cast<size_t>(set)];
}
