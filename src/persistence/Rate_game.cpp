/*
 * Decides once per run whether to show the rating prompt, and turns its answers into saved
 * counters. The static rated covers this run, while Time_saver::rated is what gets saved, so
 * Time_saver must have loaded before start copies it.
 */
#include "persistence/Rate_game.hpp"

#include "persistence/Time_saver.hpp"
#include "persistence/links.hpp"
#include "platform/app/app.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/statics.hpp"

bool Rate_game::rated = false;
bool Rate_game::second_load = false;
EW_STATIC_RESET(Rate_game::reset_statics(););

void Rate_game::reset_statics() { rated = second_load = false; }

void Rate_game::start() {
    time_cont = object().try_get<Time_saver>();
    // Copied at the first start only; a later copy could bring back false and ask again in the
    // same run.
    if (!second_load) {
        rated = Time_saver::rated;
        second_load = true;
    }
    Check_rate();
}

void Rate_game::Check_rate() {
    if (rated) return;
    if (Time_saver::Get_r_t() >= Time_saver::Get_rate_lim() && rate_tbl) rate_tbl->set_active(true);
    // Set even when the limit was not reached, so reaching it later in this run shows nothing.
    rated = true;
}

// The counters are class-wide, so the answers work through the class even if the scene data
// left out the Time_saver beside this component.
void Rate_game::Rate() {
    app().open_url(links::store_page());
    rated = true;
    Time_saver::Set_rated(true);
    hide_table();
}

void Rate_game::Later() {
    Time_saver::Set_r_t(0);
    Time_saver::Set_rate_lim(kLaterLimit);
    hide_table();
}

void Rate_game::Never() {
    Time_saver::Set_rated(true);
    rated = true;
    hide_table();
}

void Rate_game::hide_table() {
    if (rate_tbl) rate_tbl->set_active(false);
}

void Rate_game::dump(ew::DumpWriter& out) const {
    out.field("rated", rated);
    out.field("shown", rate_tbl && rate_tbl->active_self());
}
