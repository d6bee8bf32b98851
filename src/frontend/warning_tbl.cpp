/*
 * Activates the notice unless the store already holds its key, then stores that key so later calls
 * return early.
 */
#include "frontend/warning_tbl.hpp"

#include "persistence/settings_keys.hpp"
#include "platform/app/app.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/scene_object.hpp"

namespace keys = settings_keys;

void warning_tbl::Show_table() {
    auto& store = app().store();
    if (keys::has(store, keys::warning)) return;
    object().set_active(true);
    // Stored on showing, not on closing, so quitting with the notice still open counts as seen.
    keys::set(store, keys::warning, keys::warning_shown);
}

void warning_tbl::dump(ew::DumpWriter& out) const { out.field("shown", object().active_self()); }
