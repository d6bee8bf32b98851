/*
 * Passes both requests on to the application's settings store, naming keys through their shared
 * declarations.
 */
#include "persistence/test.hpp"

#include "persistence/settings_keys.hpp"
#include "platform/app/app.hpp"

void test::Delete_key() {
    auto& store = app().store();
    settings_keys::remove(store, settings_keys::warning);
    store.remove(settings_keys::rate);
}

void test::DeleteAllKeys() { app().store().remove_all(); }
