/*
 * Copies the rating offer and its three button texts into their labels on enable; without the
 * language object nothing changes, and a missing label is skipped.
 */
#include "localisation/Rate_tbl_txt.hpp"

void Rate_tbl_txt::on_enable() {
    const Start_sc_lang* l = lang.get();
    if (!l) return;
    if (ew::Label* t = rate_btn.get()) t->text = l->rate_txt;
    if (ew::Label* t = never_btn.get()) t->text = l->never_txt;
    if (ew::Label* t = later_btn.get()) t->text = l->later_txt;
    if (ew::Label* t = rate_offer.get()) t->text = l->rate_offer_txt;
}
