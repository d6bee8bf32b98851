/*
 * Puts the sword table back in front, then hides the whole screen, skipping any null reference.
 */
#include "shop/Close_inv.hpp"

#include "platform/core/scene_object.hpp"

void Close_inv::Close() {
    if (ew::SceneObject* o = swords.get()) o->set_active(true);
    for (const auto* table : {&helmets, &daggers, &armor})
        if (ew::SceneObject* o = table->get()) o->set_active(false);
    if (ew::SceneObject* o = inventory.get()) o->set_active(false);
}
