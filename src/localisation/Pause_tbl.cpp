/*
 * Copies three battle texts into their labels on enable; each label is checked separately, so a
 * missing one does not stop the others.
 */
#include "localisation/Pause_tbl.hpp"

void Pause_tbl::on_enable() {
    const Text_manager* t = lang.get();
    if (!t) return;
    if (ew::Label* l = close_btn.get()) l->text = t->close_btn;
    if (ew::Label* l = to_menu_btn.get()) l->text = t->to_menu;
    if (ew::Label* l = title.get()) l->text = t->pause_title;
}
