/*
 * Writes the message chosen by the subclass into the label on enable, if both links are set; the
 * stamina panel adds a per-frame reset.
 */
#include "localisation/Battle_tutorial.hpp"

#include "combat/Player_contr.hpp"
#include "platform/core/dump.hpp"

void Battle_tutorial::on_enable() {
    const Text_manager* t = text.get();
    ew::Label* label = help_txt.get();
    if (t && label) label->text = message(*t);
}

void Battle_tutorial::dump(ew::DumpWriter& out) const { out.field("shows", message_key()); }

void Stamina_tut::update() {
    Player_contr* fighter = player_scr.get();
    // 89 is left alone; 90 or more becomes 0.
    if (fighter && fighter->stamina >= 90) fighter->stamina = 0;
}
