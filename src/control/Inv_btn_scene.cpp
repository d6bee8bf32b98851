#include "control/Inv_btn_scene.hpp"

#include <utility>

#include "control/block_buttons_file.hpp"
#include "platform/app/app.hpp"
#include "platform/core/files.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/ui/controls.hpp"

// The file is optional; absent or not well-formed, the buttons stay where the scene puts them.
void Inv_btn_scene::start() {
    path = app().data().path_of(block_buttons_file::kName);
    invert = block_buttons_file::read_invert(app().data()).value_or(invert);
    if (invert) Swap_buttons();
}

// A UiRect's position is measured from its anchor, so the two buttons trade whole rectangles:
// anchors, pivot, size and offset.
void Inv_btn_scene::Swap_buttons() {
    if (!upper_block || !lower_block) return;
    auto* up = upper_block->try_get<ew::UiRect>();
    auto* low = lower_block->try_get<ew::UiRect>();
    if (!up || !low) return;
    std::swap(up->anchor_min, low->anchor_min);
    std::swap(up->anchor_max, low->anchor_max);
    std::swap(up->pivot, low->pivot);
    std::swap(up->size, low->size);
    std::swap(upper_block->transform.local_position, lower_block->transform.local_position);
}
