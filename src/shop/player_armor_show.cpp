/*
 * Dresses the shop's figure by using the equipped indices from the cross-scene state to pick
 * pictures from the arsenal. Nothing is cached, so Show_looks has to run again after those indices
 * change.
 */
#include "shop/player_armor_show.hpp"

#include <vector>

#include "combat/weapon_skins_man.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/scene_object.hpp"

namespace {

// An unset slot or an index outside the list changes nothing, so the slot keeps its last picture.
void show(ew::SpriteSlot* slot, const std::vector<ew::Sprite>& pictures, int index) {
    if (slot && index >= 0 && static_cast<std::size_t>(index) < pictures.size())
        slot->sprite = pictures[static_cast<std::size_t>(index)];
}

}  // namespace

void player_armor_show::Show_looks() {
    const transfer_items* trans = trans_scr.get();
    const weapon_skins_man* arsenal = weapon_scr.get();
    if (!trans || !arsenal) return;
    show(sword_sprite.get(), arsenal->swords, trans->sword);
    show(dagger_sprite.get(), arsenal->daggers, trans->dagger);
    show(armor_sprite.get(), arsenal->armor, trans->armor);
    show(helmet_sprite.get(), arsenal->helmets, trans->helmet);
    // The position is written on every call, so the shift is undone when another helmet follows:
    // helmet 5 sits at (0.35, 0), helmet 6 back at (0, 0).
    if (ew::SpriteSlot* h = helmet_sprite.get())
        h->object().transform.local_position = trans->helmet == kShiftedHelmet ? ew::Vec2{kHelmetShift, 0} : ew::Vec2{0, 0};
}

void player_armor_show::dump(ew::DumpWriter& out) const {
    if (const transfer_items* trans = trans_scr.get()) {
        out.field("sword", trans->sword);
        out.field("dagger", trans->dagger);
        out.field("armor", trans->armor);
        out.field("helmet", trans->helmet);
    }
}
