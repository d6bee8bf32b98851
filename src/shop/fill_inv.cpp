/*
 * Creates item cards and refreshes their buttons, with one routine serving the four kinds. Two
 * lookups turn a kind into its template and its container. Spawn numbers the cards from 0, and
 * that number ties a card to its place in the catalogue's lists. Reset later finds the cards again
 * by walking the container, so no list of them is kept here.
 */
#include "shop/fill_inv.hpp"

#include <string>

#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "shop/Item_card.hpp"

void fill_inv::Spawn(Item_kind kind, int count) {
    ew::SceneObject* container = container_of(kind);
    const ew::Template& card = template_of(kind);
    if (!container || !card) {
        ew::log_error("fill_inv: no card template or container for a kind of items; its table stays empty");
        return;
    }
    // One build around all the cards: their components wake when it ends, after every number
    // is set, so no card fills itself as item 0.
    ew::Scene& s = scene();
    s.begin_build();
    for (int i = 0; i < count; ++i) {
        ew::SceneObject& root = s.instantiate(card, container);
        root.name.append("_").append(std::to_string(i));  // "sword_3": scripts and dumps find a card by its item
        // The card component is looked for on the root only; without one the object stays in the
        // container, unnumbered.
        if (Item_card* c = root.try_get<Item_card>())
            c->Set_num(i);
        else
            ew::log_error("fill_inv: a card template's root has no item card");
    }
    s.end_build();
}

void fill_inv::Reset(Item_kind kind) {
    ew::SceneObject* container = container_of(kind);
    if (!container) return;
    // Children without a card, or with a card of another kind, are passed over.
    for (ew::SceneObject* child : container->children())
        if (Item_card* c = child->try_get<Item_card>(); c && c->item_kind() == kind) c->Set_buttons();
}

const ew::Template& fill_inv::template_of(Item_kind kind) const {
    switch (kind) {
        case Item_kind::sword: return swords_tbl_template;
        case Item_kind::dagger: return dagger_tbl_template;
        case Item_kind::helmet: return helmets_tbl_template;
        case Item_kind::armor: break;
    }
    return armor_tbl_template;
}

// Armour leaves the switch for the final return, so the function has a result on every path.
ew::SceneObject* fill_inv::container_of(Item_kind kind) const {
    switch (kind) {
        case Item_kind::sword: return spawn_pos.get();
        case Item_kind::dagger: return spawn_dag_pos.get();
        case Item_kind::helmet: return spawn_helm_pos.get();
        case Item_kind::armor: break;
    }
    return spawn_armor_pos.get();
}
