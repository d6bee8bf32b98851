/*
 * On being enabled, copies the battle scene's to_menu string into its own object's label, if both
 * exist.
 */
#include "localisation/To_menu_btn.hpp"

#include "localisation/Text_manager.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/ui/controls.hpp"

void To_menu_btn::on_enable() {
    ew::Label* label = object().try_get<ew::Label>();
    if (!label) return;
    if (const Text_manager* t = Text_manager::of_scene(scene())) label->text = t->to_menu;
}
