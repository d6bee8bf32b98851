#include "battle/Duel_camera.hpp"

#include <algorithm>

#include "battle/Scene_manager.hpp"
#include "platform/core/scene_object.hpp"

void Duel_camera::update() {
    if (!manager || !manager->player) return;
    const float px = manager->player->transform.position().x;
    float x = px + side * lead;
    if (manager->enemy) x = (px + manager->enemy->transform.position().x) / 2;
    object().transform.set_position({std::clamp(x, -limit, limit), height});
}
