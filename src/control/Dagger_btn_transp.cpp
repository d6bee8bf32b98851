/*
 * Recolours the button picture every frame from dagger_available, once both references are set.
 */
#include "control/Dagger_btn_transp.hpp"

#include "control/Player_input.hpp"
#include "platform/ui/controls.hpp"

void Dagger_btn_transp::update() {
    if (btn_img && player_scr) btn_img->color = player_scr->dagger_available ? filled : transp;
}
