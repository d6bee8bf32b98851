#include "control/Difficulty.hpp"

#include "persistence/settings_keys.hpp"
#include "platform/app/app.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/statics.hpp"
#include "platform/store/settings_store.hpp"

float Difficulty::speed_mod = 1.1f;
int Difficulty::difficulty = 0;
EW_STATIC_RESET(Difficulty::reset_statics(););

void Difficulty::reset_statics() {
    speed_mod = 1.1f;
    difficulty = 0;
}

void Difficulty::Set_diff(int diff) {
    difficulty = diff;
    settings_keys::set(ew::App::current().store(), settings_keys::diff, diff);
}

void Difficulty::start() { difficulty = settings_keys::get(app().store(), settings_keys::diff); }

void Difficulty::dump(ew::DumpWriter& out) const {
    out.field("difficulty", difficulty);
    out.field("speed_mod", speed_mod);
}
