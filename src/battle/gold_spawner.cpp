/*
 * Turns a gold change into a text instantiated under the shop's spot or the menu's; Float_gold on
 * its root formats the amount.
 */
#include "battle/gold_spawner.hpp"

#include "battle/float_gold.hpp"
#include "platform/core/log.hpp"

void Gold_spawner::Spawn_txt(int mon) {
    if (!text_pref) {
        ew::log_warn("Gold_spawner: no text_pref");
        return;
    }
    // An open shop without its own spawn spot falls back to the menu's.
    const bool in_shop = shop && shop->active_in_hierarchy() && shop_money_spawn_pos;
    ew::SceneObject& text = scene().instantiate(text_pref, in_shop ? shop_money_spawn_pos.get() : money_spawn_pos.get());
    if (auto* f = text.try_get<Float_gold>()) f->Set_text(mon);
}
