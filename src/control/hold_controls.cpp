/*
 * Turns the press and release events of a button into state on the linked fighter. The base class
 * subscribes on awake, and the subclasses decide what the two events mean: walking and backing off
 * go through a setter and ask for the idle stance on release, while the guard just writes a flag.
 * With no player linked, both events do nothing.
 */
#include "control/hold_controls.hpp"

#include <string>

#include "control/Player_input.hpp"
#include "platform/core/lookup.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/ui/controls.hpp"

void Hold_control::awake() {
    auto* button = object().try_get<ew::Button>();
    if (!button) ew::scene_data_fault(std::string(kind()) + " on '" + object().path() + "' has no Button to hold");
    // The handlers call the virtual methods, so this one binding serves every subclass.
    button->on_press.add(*this, [this] { Press(); });
    button->on_release.add(*this, [this] { Release(); });
}

void Walk_left::Press() {
    if (player) player->Set_walk_left(true);
}
void Walk_left::Release() {
    if (!player) return;
    player->Set_walk_left(false);
    player->Return_idle();
}

void Walk_right::Press() {
    if (player) player->Set_walk_right(true);
}
void Walk_right::Release() {
    if (!player) return;
    player->Set_walk_right(false);
    player->Return_idle();
}

void Upper_block_btn::Press() {
    if (player) player->blocking = true;
}
// No Return_idle here, unlike the other buttons: clearing the flag is enough, as the guard is left
// in the fighter's frame step.
void Upper_block_btn::Release() {
    if (player) player->blocking = false;
}

void Lower_block_btn::Press() {
    if (player) player->Set_back_off(true);
}
void Lower_block_btn::Release() {
    if (!player) return;
    player->Set_back_off(false);
    player->Return_idle();
}
