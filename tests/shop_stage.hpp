#pragma once
// The start scene as the game builds it, with the shop's parts at hand: the catalogue, the
// cross-scene state and each card by kind and item. Shared by the shop_* tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "localisation/Start_sc_lang.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/app/app.hpp"
#include "platform/core/scene.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/ui/controls.hpp"
#include "scenes/scenes.hpp"
#include "shop/Item_card.hpp"
#include "shop/names_prices.hpp"
#include "support/support.hpp"

namespace shop_stage {

inline const char* card_prefix(Item_kind kind) {
    switch (kind) {
        case Item_kind::sword: return "sword_";
        case Item_kind::dagger: return "dagger_";
        case Item_kind::helmet: return "helmet_";
        case Item_kind::armor: break;
    }
    return "armor_";
}

struct Shop {
    testing_support::TestApp app;

    // `preset` writes the store before the start scene loads (gold, ownership, equipment).
    explicit Shop(const std::function<void(ew::SettingsStore&)>& preset = {}) {
        app->store().set_int("lang", 2);  // English, so no language table waits
        if (preset) preset(app->store());
        scenes::register_all(*app);
        load();
    }
    void load() {
        app->load_scene_now(0);
        app.frames(1);
    }

    ew::Scene& scene() { return *app->scene(); }
    names_prices& catalogue() { return *scene().find_component<names_prices>(); }
    transfer_items& trans() { return *scene().find_component<transfer_items>(); }
    Start_sc_lang& lang() { return *scene().find_component<Start_sc_lang>(); }
    ew::SceneObject& object(const std::string& path) {
        ew::SceneObject* o = scene().find_any(path);
        if (!o) ADD_FAILURE() << "no object " << path;
        return *o;
    }
    // A click on the button `path`, as the main menu and the shop wire it.
    void click(const std::string& path) {
        object(path).get<ew::Button>().on_click();
        app.frames(1);
    }
    void open_shop() { click("Main menu/Items/Shop"); }
    ew::SceneObject& card_object(Item_kind kind, int i) { return object(card_prefix(kind) + std::to_string(i)); }
    Item_card& card(Item_kind kind, int i) { return card_object(kind, i).get<Item_card>(); }
    bool shows(Item_kind kind, int i, const char* part) {
        ew::SceneObject* o = card_object(kind, i).find_child(part);
        return o && o->active_self();
    }
    // Every page shown once, so every card has woken and set itself up.
    void visit_every_page() {
        open_shop();
        for (const char* tab : {"daggers_tab", "helmets_tab", "armor_tab", "swords_tab"}) click(tab);
    }
};

}  // namespace shop_stage
