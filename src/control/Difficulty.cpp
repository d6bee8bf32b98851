/*
 * Keeps the difficulty index in class-wide state and mirrors the player's choice in the settings
 * store. Values from the store, the command line or a caller pass through checked before they
 * reach difficulty, so table lookups can use it directly as a row.
 */
#include "control/Difficulty.hpp"

#include <string>

#include "persistence/settings_keys.hpp"
#include "platform/app/app.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/log.hpp"
#include "platform/core/statics.hpp"
#include "platform/store/settings_store.hpp"

float Difficulty::speed_mod = 1.1f;
int Difficulty::difficulty = 0;
EW_STATIC_RESET(Difficulty::reset_statics(););

void Difficulty::reset_statics() {
    speed_mod = 1.1f;
    difficulty = 0;
}

// An edited or foreign store may hold any number; the tables have five rows.
int Difficulty::checked(int diff, const char* source) {
    if (diff >= 0 && diff < kLevels) return diff;
    ew::debug_log(std::string("difficulty ") + std::to_string(diff) + " from " + source + " is out of range; using 0");
    return 0;
}

void Difficulty::Set_diff(int diff) {
    difficulty = checked(diff, "Set_diff");
    // Saves the checked index, not the argument: Set_diff(7) stores 0.
    settings_keys::set(ew::App::current().store(), settings_keys::diff, difficulty);
}

int Difficulty::Stored(const ew::SettingsStore& store) {
    // A bad stored number is replaced only in the result; the store keeps it until the next
    // Set_diff.
    return checked(settings_keys::get(store, settings_keys::diff), "\"diff\"");
}

void Difficulty::awake() { difficulty = Stored(app().store()); }

void Difficulty::dump(ew::DumpWriter& out) const {
    out.field("difficulty", difficulty);
    out.field("speed_mod", speed_mod);
}
