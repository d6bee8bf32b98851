/*
 * Ties a toggle to the block-button file: start reads the file to set the toggle, and a change
 * goes straight back to the file.
 */
#include "frontend/Inv_btn_option.hpp"

#include "control/block_buttons_file.hpp"
#include "platform/app/app.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/scene_object.hpp"

void Inv_btn_option::start() {
    toggle = object().try_get<ew::Toggle>();
    show_file_state();
}

// The shown state only, without the change event that would write it back.
void Inv_btn_option::show_file_state() {
    // An absent or unreadable file, or one without a valid choice, shows as off.
    if (toggle) toggle->is_on = block_buttons_file::read_invert(app().data()).value_or(false);
}

void Inv_btn_option::Set_invert(bool invert) {
    if (!block_buttons_file::write_invert(app().data(), invert)) show_file_state();
}

// Reports false when the object has no toggle.
void Inv_btn_option::dump(ew::DumpWriter& out) const { out.field("invert", toggle && toggle->is_on); }
