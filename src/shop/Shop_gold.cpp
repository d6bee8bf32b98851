/*
 * Copies the gold total into its label as text, doing nothing while either reference is unset.
 */
#include "shop/Shop_gold.hpp"

#include "persistence/number_text.hpp"
#include "persistence/transfer_items.hpp"

void Shop_gold::update() {
    if (gold_show && trans_scr) gold_show->text = number_text::plain(trans_scr->gold);
}
