/*
 * Builds animation state graphs, either in code through chained calls or from XML, and caches the
 * results. parse_controller uses the same add and condition calls as code would, then runs
 * validate, where references between states, parameters and transitions are checked. It obtains
 * clips through a ClipLoader, so one parser serves both the plain load_controller and the caching
 * AnimLibrary. The library looks in its own maps first, then in the process-wide Kept maps when
 * those are switched on, and reads the file last. Controllers and clips are handed out as shared
 * const objects, so several users can hold the same one.
 */
#include "platform/anim/controller.hpp"

#include <algorithm>

#include "platform/core/files.hpp"
#include "platform/core/log.hpp"
#include "platform/core/xml.hpp"

namespace ew {

using namespace anim_detail;

// Conditions are stored uniformly as a comparison with an int; a trigger is tested as "equal to
// 1". Each if_ call appends, so chained calls add requirements rather than replace them.
Transition& Transition::if_trigger(std::string param) {
    conditions.push_back({std::move(param), ParamKind::trigger, Compare::equal, 1});
    return *this;
}
Transition& Transition::if_bool(std::string param, bool value) {
    conditions.push_back({std::move(param), ParamKind::bool_value, Compare::equal, value ? 1 : 0});
    return *this;
}
Transition& Transition::if_int(std::string param, Compare compare, int value) {
    conditions.push_back({std::move(param), ParamKind::int_value, compare, value});
    return *this;
}
// A transition has one exit time, so a second call replaces the first, unlike the if_ calls.
Transition& Transition::at_end(float normalised_time) {
    exit_time = normalised_time;
    return *this;
}
Transition& Transition::allow_self(bool on) {
    to_self = on;
    return *this;
}

// The add_ calls do not check for duplicates or bad names; validate() does that once the graph is
// complete.
Controller& Controller::add_int(std::string param, int default_value) {
    params.push_back({std::move(param), ParamKind::int_value, default_value});
    return *this;
}
Controller& Controller::add_bool(std::string param, bool default_value) {
    params.push_back({std::move(param), ParamKind::bool_value, default_value ? 1 : 0});
    return *this;
}
// A trigger takes no default: it starts at 0, which is unset.
Controller& Controller::add_trigger(std::string param) {
    params.push_back({std::move(param), ParamKind::trigger, 0});
    return *this;
}
// Speed starts at 1 and is changed through the returned reference. Use that reference before
// adding another state, as parse_controller does, since adding may move the elements.
StateDef& Controller::add_state(std::string state, std::shared_ptr<const Clip> clip) {
    states.push_back({std::move(state), std::move(clip), 1.0f});
    return states.back();
}
// The order of calls matters: the animator tries transitions in order and takes the first that
// holds. Neither name has to exist yet, because they are looked up in validate().
Transition& Controller::add_transition(std::string from, std::string to) {
    transitions.push_back({});
    transitions.back().from = std::move(from);
    transitions.back().to = std::move(to);
    return transitions.back();
}

// The pointer refers into `states`, so it is good only while that list is left unchanged.
const StateDef* Controller::find_state(std::string_view state) const {
    const int i = state_index(state);
    return i < 0 ? nullptr : &states[i];
}
const ParamDef* Controller::find_param(std::string_view param) const {
    for (const auto& p : params)
        if (p.name == param) return &p;
    return nullptr;
}
// Returns the first exact match or -1. Uniqueness of names, checked by validate(), is what makes
// the first match the only one.
int Controller::state_index(std::string_view state) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

static const char* kind_name(ParamKind k) {
    switch (k) {
        case ParamKind::int_value: return "int";
        case ParamKind::bool_value: return "bool";
        case ParamKind::trigger: return "trigger";
    }
    return "?";
}

// Returns an empty string when the graph is sound, otherwise the first problem found. States and
// parameters are checked before transitions, so a transition's names are resolved against lists
// already known to be free of duplicates.
std::string Controller::validate() const {
    const std::string who = name.empty() ? std::string("controller") : name;
    auto fail = [&](const std::string& entry, const std::string& problem) { return who + ": " + entry + ": " + problem; };
    if (states.empty()) return fail("states", "none defined");
    for (std::size_t i = 0; i < params.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (params[i].name == params[j].name) return fail("parameter '" + params[i].name + "'", "defined twice");
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string entry = "state '" + states[i].name + "'";
        if (!states[i].clip) return fail(entry, "has no clip");
        // Written as a negated >= so that NaN is refused too; `speed < 0` would be false for NaN
        // and let it through. The exit time below is tested the same way.
        if (!(states[i].speed >= 0)) return fail(entry, "negative speed");
        for (std::size_t j = 0; j < i; ++j)
            if (states[i].name == states[j].name) return fail(entry, "defined twice");
    }
    // An empty default state is allowed; only a name that was given has to exist.
    if (!default_state.empty() && state_index(default_state) < 0)
        return fail("default state", "no state named '" + default_state + "'");
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const Transition& t = transitions[i];
        const std::string entry = "transition " + std::to_string(i + 1) + " '" + t.from + "' -> '" + t.to + "'";
        // kAnyState is accepted only as the source. The target must be a real state, since it is
        // the one to be entered.
        if (t.from != kAnyState && state_index(t.from) < 0) return fail(entry, "no state named '" + t.from + "'");
        if (state_index(t.to) < 0) return fail(entry, "no state named '" + t.to + "'");
        if (t.exit_time && !(*t.exit_time >= 0)) return fail(entry, "negative exit time");
        for (const auto& c : t.conditions) {
            const ParamDef* p = find_param(c.param);
            if (!p) return fail(entry, "no parameter named '" + c.param + "'");
            // Values are all ints underneath, so a mismatch would compare without complaint at run
            // time. For example, if_trigger("run") on a bool parameter is reported here as "'run'
            // is a bool parameter, not trigger".
            if (p->kind != c.kind)
                return fail(entry, "'" + c.param + "' is a " + kind_name(p->kind) + " parameter, not " + kind_name(c.kind));
        }
    }
    return {};
}

// --- XML ---

namespace {

// Keeps the trailing slash so that a file name can be appended directly: "anim/hero.xml" gives
// "anim/", and "hero.xml" gives "".
std::string folder_of(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// Returns nullptr so that parse_controller can report and leave in one `return fail(...)`, the
// null converting to its shared_ptr result. It refers to `source`, which must outlive it.
struct Fail {
    const std::string& source;
    std::string* error;
    std::nullptr_t operator()(const std::string& entry, const std::string& problem) const {
        if (error) *error = source + ": " + entry + ": " + problem;
        return nullptr;
    }
};

// Every attribute of `e` must be in `allowed`.
std::optional<std::string> unknown_attribute(const xml::Element& e, std::initializer_list<std::string_view> allowed) {
    // Returns the first offending name, for use in the message, or nothing when the element is
    // acceptable.
    for (const auto& [k, v] : e.attributes)
        if (std::find(allowed.begin(), allowed.end(), k) == allowed.end()) return k;
    return std::nullopt;
}

// These words are the attribute names of an int condition, as in <when int="combo" greater="2"/>.
constexpr std::pair<const char*, Compare> kCompares[] = {
    {"equal", Compare::equal}, {"not_equal", Compare::not_equal}, {"greater", Compare::greater}, {"less", Compare::less}};

}  // namespace

// Elements may come in any order: a transition can name a state written further down, because
// names are resolved only by validate() after the loop. A clip that fails to load fails the whole
// controller.
std::shared_ptr<const Controller> parse_controller(std::string_view text, const std::string& source,
                                                   const ClipLoader& clip_loader, std::string* error) {
    const Fail fail{source, error};
    std::string xml_error;
    auto root = xml::parse(text, &xml_error);
    if (!root) return fail("document", "not well-formed XML (" + xml_error + ")");
    if (root->name != "controller") return fail("document", "the root element is <" + root->name + ">, not <controller>");
    if (auto k = unknown_attribute(*root, {"name"})) return fail("<controller>", "unknown attribute '" + *k + "'");

    auto c = std::make_shared<Controller>();
    // validate() starts its messages with this name, so naming the controller after its file makes
    // them read like those from Fail.
    c->name = source;
    const std::string folder = folder_of(source);
    int element_no = 0, transition_no = 0;
    for (const auto& e : root->children) {
        ++element_no;
        const auto name = e.attribute("name");
        if (e.name == "int" || e.name == "bool" || e.name == "trigger") {
            // An element without a name is identified by its position among all children, starting
            // at 1.
            const std::string entry = "<" + e.name + "> " + (name ? "'" + *name + "'" : std::to_string(element_no));
            if (!name || name->empty()) return fail(entry, "missing 'name'");
            if (auto k = unknown_attribute(e, e.name == "trigger" ? std::initializer_list<std::string_view>{"name"}
                                                                   : std::initializer_list<std::string_view>{"name", "default"}))
                return fail(entry, "unknown attribute '" + *k + "'");
            // Null for a trigger, since the attribute check above has already refused a default
            // there.
            const auto def = e.attribute("default");
            if (e.name == "int") {
                // Stays 0 when no default is written, because parse_int runs only if the attribute
                // exists.
                int v = 0;
                if (def && !parse_int(*def, v)) return fail(entry, "'default' is not a whole number: '" + *def + "'");
                c->add_int(*name, v);
            } else if (e.name == "bool") {
                bool v = false;
                if (def && !parse_bool(*def, v)) return fail(entry, "'default' is not true or false: '" + *def + "'");
                c->add_bool(*name, v);
            } else {
                c->add_trigger(*name);
            }
        } else if (e.name == "state") {
            const std::string entry = "state " + (name ? "'" + *name + "'" : std::to_string(element_no));
            if (!name || name->empty()) return fail(entry, "missing 'name'");
            if (auto k = unknown_attribute(e, {"name", "clip", "speed", "default"}))
                return fail(entry, "unknown attribute '" + *k + "'");
            const auto clip_path = e.attribute("clip");
            if (!clip_path) return fail(entry, "missing 'clip'");
            float speed = 1.0f;
            // A plain `< 0` is enough here, as parse_float has already refused NaN.
            if (auto s = e.attribute("speed"); s && (!parse_float(*s, speed) || speed < 0))
                return fail(entry, "'speed' is not a number >= 0: '" + *s + "'");
            bool is_default = false;
            if (auto d = e.attribute("default"); d && !parse_bool(*d, is_default))
                return fail(entry, "'default' is not true or false: '" + *d + "'");
            std::string clip_error;
            // Clip paths are relative to the controller's folder and simply joined to it:
            // "walk.xml" in "anim/hero/main.xml" is requested as "anim/hero/walk.xml".
            auto clip = clip_loader(folder + *clip_path, &clip_error);
            if (!clip) return fail(entry, "clip '" + *clip_path + "' not loaded: " + clip_error);
            c->add_state(*name, std::move(clip)).speed = speed;
            // A later state marked as default replaces an earlier one.
            if (is_default) c->default_state = *name;
        } else if (e.name == "transition") {
            ++transition_no;
            const auto from = e.attribute("from"), to = e.attribute("to");
            // Built before the two checks below, so a missing end appears as "?" in the message.
            const std::string entry = "transition " + std::to_string(transition_no) + " '" + from.value_or("?") + "' -> '" +
                                      to.value_or("?") + "'";
            if (!from) return fail(entry, "missing 'from'");
            if (!to) return fail(entry, "missing 'to'");
            if (auto k = unknown_attribute(e, {"from", "to", "exit", "self"}))
                return fail(entry, "unknown attribute '" + *k + "'");
            // This reference is used to the end of the loop body; no other transition may be added
            // before then.
            Transition& t = c->add_transition(*from, *to);
            if (auto x = e.attribute("exit")) {
                float v = 0;
                if (!parse_float(*x, v) || v < 0) return fail(entry, "'exit' is not a normalised time >= 0: '" + *x + "'");
                t.at_end(v);
            }
            if (auto s = e.attribute("self")) {
                bool v = false;
                if (!parse_bool(*s, v)) return fail(entry, "'self' is not true or false: '" + *s + "'");
                t.allow_self(v);
            }
            int cond_no = 0;
            for (const auto& w : e.children) {
                ++cond_no;
                const std::string cond_entry = entry + " condition " + std::to_string(cond_no);
                if (w.name != "when") return fail(cond_entry, "unknown element <" + w.name + ">");
                // The attribute present decides the kind of condition, tried as trigger, bool,
                // then int. The attribute checks inside each branch refuse a <when> that mixes
                // kinds, so one element is one condition.
                if (auto v = w.attribute("trigger")) {
                    if (auto k = unknown_attribute(w, {"trigger"})) return fail(cond_entry, "unknown attribute '" + *k + "'");
                    t.if_trigger(*v);
                } else if (auto b = w.attribute("bool")) {
                    if (auto k = unknown_attribute(w, {"bool", "value"})) return fail(cond_entry, "unknown attribute '" + *k + "'");
                    // <when bool="run"/> without a value tests for true.
                    bool v = true;
                    if (auto s = w.attribute("value"); s && !parse_bool(*s, v))
                        return fail(cond_entry, "'value' is not true or false: '" + *s + "'");
                    t.if_bool(*b, v);
                } else if (auto n = w.attribute("int")) {
                    // Exactly two attributes means one is "int" and the other is the comparison,
                    // in either order. For int="combo" greater="2" the first is "int", so index 1
                    // is taken, giving op "greater" and operand "2". A range therefore needs two
                    // <when> elements.
                    if (w.attributes.size() != 2)
                        return fail(cond_entry, "an int condition takes one of equal, not_equal, greater, less");
                    // Plain references, not a structured binding: clang before 16 cannot capture one.
                    const auto& compare = w.attributes[w.attributes[0].first == "int" ? 1 : 0];
                    const std::string& op = compare.first;
                    const std::string& operand = compare.second;
                    auto it = std::find_if(std::begin(kCompares), std::end(kCompares),
                                           [&](const auto& p) { return op == p.first; });
                    if (it == std::end(kCompares)) return fail(cond_entry, "unknown comparison '" + op + "'");
                    int v = 0;
                    if (!parse_int(operand, v)) return fail(cond_entry, "'" + op + "' is not a whole number: '" + operand + "'");
                    t.if_int(*n, it->second, v);
                } else {
                    return fail(cond_entry, "names no trigger, bool or int parameter");
                }
            }
        } else {
            return fail("element " + std::to_string(element_no), "unknown element <" + e.name + ">");
        }
    }
    if (std::string problem = c->validate(); !problem.empty()) {
        // Copied as it stands, not passed through `fail`, because validate() has already put the
        // file name in front.
        if (error) *error = problem;
        return nullptr;
    }
    return c;
}

// Shared by both public ways of loading; they differ only in the loader that supplies the clips.
// The message is collected locally so it is logged even if `error` is null.
static std::shared_ptr<const Controller> load_controller_with(Assets& assets, std::string_view path,
                                                              const ClipLoader& loader, std::string* error) {
    std::string err;
    std::shared_ptr<const Controller> c;
    const std::string source(path);
    if (auto text = assets.read(path)) {
        c = parse_controller(*text, source, loader, &err);
    } else {
        err = source + ": file: cannot be read";
    }
    if (!c) {
        log_error("animation: " + err);
        if (error) *error = err;
    }
    return c;
}

// Caches nothing: two states that use the same clip file each get their own parsed Clip. The
// loader calls parse_clip instead of load_clip, so a broken clip is logged once, within the
// controller's message.
std::shared_ptr<const Controller> load_controller(Assets& assets, std::string_view path, std::string* error) {
    auto loader = [&assets](const std::string& clip_path, std::string* err) -> std::shared_ptr<const Clip> {
        auto text = assets.read(clip_path);
        if (!text) {
            if (err) *err = clip_path + ": file: cannot be read";
            return nullptr;
        }
        return parse_clip(*text, clip_path, err);
    };
    return load_controller_with(assets, path, loader, error);
}

namespace {
// The files kept across runs, by assets folder and packaged path.
struct Kept {
    bool on = false;
    std::map<std::string, std::shared_ptr<const Clip>, std::less<>> clips;
    std::map<std::string, std::shared_ptr<const Controller>, std::less<>> controllers;
};
// A function-local static is created on first use and shared by every AnimLibrary in the process.
Kept& kept() {
    static Kept k;
    return k;
}
// The assets folder is part of the key so that apps with different folders do not get each other's
// files. The line break separates the parts: without it, "a" + "bc" and "ab" + "c" would give the
// same key.
std::string kept_key(App& app, std::string_view path) {
    return app.assets().root() + '\n' + std::string(path);
}
}  // namespace

// Switching on does not collect files that libraries have already loaded. Switching off releases
// the kept references, but anything still held by a library or an animator lives on through its
// shared_ptr.
void AnimLibrary::keep_for_process(bool on) {
    Kept& k = kept();
    k.on = on;
    if (!on) {
        k.clips.clear();
        k.controllers.clear();
    }
}

// Null means either that keeping is off or that the clip is not held; callers treat both as a
// reason to read the file.
std::shared_ptr<const Clip> AnimLibrary::kept_clip(const std::string& path) const {
    const Kept& k = kept();
    if (!k.on) return nullptr;
    auto it = k.clips.find(kept_key(app_, path));
    return it == k.clips.end() ? nullptr : it->second;
}

void AnimLibrary::keep(const std::string& path, const std::shared_ptr<const Clip>& c) const {
    // emplace does not overwrite, so the clip kept first stays the shared one.
    if (kept().on) kept().clips.emplace(kept_key(app_, path), c);
}

// Failures are not remembered, so a later call reads the file again and logs again. `error` is
// written only on failure.
std::shared_ptr<const Clip> AnimLibrary::clip(std::string_view path, std::string* error) {
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    const std::string key(path);
    auto c = kept_clip(key);
    if (!c) {
        c = load_clip(app_.assets(), path, error);
        if (c) keep(key, c);
    }
    if (c) clips_.emplace(key, c);
    return c;
}

std::shared_ptr<const Controller> AnimLibrary::controller(std::string_view path, std::string* error) {
    if (auto it = controllers_.find(path); it != controllers_.end()) return it->second;
    Kept& k = kept();
    // A kept controller is also entered in this library's own map, so the next request is answered
    // by the first lookup even if keeping is switched off meanwhile.
    if (k.on)
        if (auto it = k.controllers.find(kept_key(app_, path)); it != k.controllers.end()) {
            controllers_.emplace(std::string(path), it->second);
            return it->second;
        }
    // Follows the same lookups as clip(), so controllers that name the same path share one Clip.
    // It parses directly because load_clip would log a failure that the controller's own message
    // already includes.
    auto loader = [this](const std::string& clip_path, std::string* err) -> std::shared_ptr<const Clip> {
        if (auto it = clips_.find(clip_path); it != clips_.end()) return it->second;
        auto c = kept_clip(clip_path);
        if (!c) {
            auto text = app_.assets().read(clip_path);
            if (!text) {
                if (err) *err = clip_path + ": file: cannot be read";
                return nullptr;
            }
            c = parse_clip(*text, clip_path, err);
            if (c) keep(clip_path, c);
        }
        // Clips that loaded stay cached even if the controller fails later on, so a second attempt
        // does not parse them again.
        if (c) clips_.emplace(clip_path, c);
        return c;
    };
    auto c = load_controller_with(app_.assets(), path, loader, error);
    if (c) {
        controllers_.emplace(std::string(path), c);
        if (k.on) k.controllers.emplace(kept_key(app_, path), c);
    }
    return c;
}

// Empties only this library's maps. While keeping is on, kept files are untouched and the next
// request returns the same object instead of reading the file again.
void AnimLibrary::clear() {
    clips_.clear();
    controllers_.clear();
}

}  // namespace ew
