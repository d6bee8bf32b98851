/*
 * Each update aims halfway between the fighters, then clamps with `limit`, which allows less
 * travel the wider the screen.
 */
#include "battle/Duel_camera.hpp"

#include <algorithm>

#include "battle/Scene_manager.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/ui/ui_system.hpp"

float Duel_camera::limit(ew::Vec2 screen) const {
    const float aspect = screen.y > 0 ? screen.x / screen.y : 16.0f / 9.0f;
    // At 16:9 the view reaches about 12.4 to each side, leaving 17.6 of travel. A negative result
    // would give `std::clamp` reversed bounds.
    return std::max(0.0f, half_width - view_half_height * aspect);
}

void Duel_camera::update() {
    if (!manager || !manager->player) return;
    const float px = manager->player->transform.position().x;
    float x = px + side * lead;
    if (manager->enemy) x = (px + manager->enemy->transform.position().x) / 2;
    const ew::UiSystem* ui = scene().try_system<ew::UiSystem>();
    const float l = limit(ui ? ui->screen() : ew::Vec2{16, 9});
    object().transform.set_position({std::clamp(x, -l, l), height});
}
