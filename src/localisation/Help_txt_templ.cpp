/*
 * Writes the subclass's message into the label on enable, if both links are set.
 */
#include "localisation/Help_txt_templ.hpp"

#include "platform/core/dump.hpp"

void Help_txt_templ::on_enable() {
    const Start_sc_lang* l = lang.get();
    ew::Label* label = help_txt.get();
    if (l && label) label->text = message(*l);
}

void Help_txt_templ::dump(ew::DumpWriter& out) const { out.field("shows", message_key()); }
