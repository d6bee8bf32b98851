/*
 * Copies the close text into its label on enable; a missing link leaves the label unchanged.
 */
#include "localisation/No_money_tbl_txt.hpp"

void No_money_tbl_txt::on_enable() {
    const Start_sc_lang* l = lang.get();
    if (!l) return;
    if (ew::Label* t = close_btn.get()) t->text = l->close;
}
