/*
 * Keeps a few counters and flags for the whole run and mirrors them in a small XML file. The
 * values are static, so all instances and the static setters share them; the first awake loads
 * them, and each setter changes memory and then writes the file. Setters called before that load
 * would save defaults over the stored values.
 */
#include "persistence/Time_saver.hpp"

#include "persistence/number_text.hpp"
#include "platform/app/app.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/files.hpp"
#include "platform/core/log.hpp"
#include "platform/core/statics.hpp"
#include "platform/core/xml.hpp"

std::string Time_saver::filename = "Data";
int Time_saver::a_t = 0;
int Time_saver::r_t = 0;
bool Time_saver::rated = false;
bool Time_saver::loaded = false;
int Time_saver::rate_limit = 0;
EW_STATIC_RESET(Time_saver::reset_statics(););

void Time_saver::reset_statics() {
    filename = "Data";
    a_t = r_t = rate_limit = 0;
    rated = loaded = false;
}

// Reads the file once per run, and counts it as loaded even if that failed, so a later scene
// cannot put older file values over those in memory. A limit of 0 or less, as after a missing
// file, is replaced by the default.
void Time_saver::awake() {
    if (!loaded) {
        Load(app().data());
        loaded = true;
    }
    // Applied in memory only; the file learns it at the next save.
    if (rate_limit <= 0) rate_limit = kDefaultRateLimit;
}

namespace {

// A missing attribute gives 0, but text that does not parse leaves the value as it was. With two
// r_t elements, 5 and then an unreadable one, the result is 5.
void read_int(const ew::xml::Element& e, int& into) {
    const auto text = e.attribute("value");
    if (!text) {
        into = 0;
        return;
    }
    if (auto v = number_text::parse_int(*text)) into = *v;
    else ew::debug_log("Load Error");
}

void read_bool(const ew::xml::Element& e, bool& into) {
    const auto text = e.attribute("value");
    if (!text) {
        into = false;
        return;
    }
    if (auto v = number_text::parse_bool(*text)) into = *v;
    else ew::debug_log("Load Error");
}

}  // namespace

void Time_saver::Load(const ew::DataFolder& folder) {
    const std::string name = file_name();
    // No file is a normal state, so it gets no warning, unlike the faults below.
    if (!folder.exists(name)) return;
    const auto text = folder.read_text(name);
    if (!text) {
        ew::log_warn(name + " cannot be read, counters keep their defaults");
        return;
    }
    std::string error;
    const auto doc = ew::xml::parse(*text, &error);
    if (!doc) {
        // Treated as missing; the next save replaces it.
        ew::log_warn(name + " is not well-formed, counters keep their defaults: " + error);
        return;
    }
    // Document order, any depth, the last of a name wins.
    ew::xml::walk(*doc, [](const ew::xml::Element& e) {
        // These names must match the ones Save writes, or a value would be lost at the next load.
        if (e.name == "a_t") read_int(e, a_t);
        else if (e.name == "r_t") read_int(e, r_t);
        else if (e.name == "rated") read_bool(e, rated);
        else if (e.name == "rate_limit") read_int(e, rate_limit);
    });
}

bool Time_saver::Save(const ew::DataFolder& folder) {
    // Built afresh from the four values, so anything else the file held is gone after a save.
    ew::xml::Element root{"GameSettings", {}, {}, {}};
    root.add_child("a_t").set_attribute("value", number_text::plain(a_t));
    root.add_child("r_t").set_attribute("value", number_text::plain(r_t));
    root.add_child("rated").set_attribute("value", number_text::bool_text(rated));
    root.add_child("rate_limit").set_attribute("value", number_text::plain(rate_limit));
    std::string error;
    if (folder.write_atomic(file_name(), ew::xml::write(root), &error)) return true;
    // Not retried: the values stay in memory and the next change tries again.
    ew::log_warn("counters not saved: " + error);
    return false;
}

// Static setters have no component to ask for its app, hence the current one. The result of Save
// is dropped; it has already logged a failure.
void Time_saver::save_now() { Save(ew::App::current().data()); }

void Time_saver::Add_a_t() {
    ++a_t;
    save_now();
}
void Time_saver::Add_r_t() {
    ++r_t;
    save_now();
}
void Time_saver::Set_a_t(int value) {
    a_t = value;
    save_now();
}
void Time_saver::Set_r_t(int value) {
    r_t = value;
    save_now();
}
void Time_saver::Set_rate_lim(int value) {
    rate_limit = value;
    save_now();
}
void Time_saver::Set_rated(bool value) {
    rated = value;
    save_now();
}

void Time_saver::dump(ew::DumpWriter& out) const {
    out.field("a_t", a_t);
    out.field("r_t", r_t);
    out.field("rated", rated);
    out.field("rate_limit", rate_limit);
}
