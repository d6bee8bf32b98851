/*
 * Plays a controller's clips on an object and the objects below it. bind turns the controller's
 * paths, parameter names and state names into references and indices, which needs both a
 * controller and an awake object. Each advance then takes at most one transition up front, moves
 * the clip time through exit times reached in the step, fires the events passed and writes the
 * pose. If binding fails, the reason is kept in error_ and advance does nothing until a controller
 * binds.
 */
#include "platform/anim/animator.hpp"

#include <bit>
#include <cmath>

#include "platform/anim/animation_system.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/tint.hpp"

namespace ew {

namespace {
// A chain of zero-length states must not spin forever inside one update.
constexpr int kMaxHops = 8;
// A huge step over a tiny looping clip fires its events this many wraps at most.
constexpr double kMaxWraps = 1000;

// The colour that a clip keys on an object: its first sprite, image or text.
Tinted* tinted_of(const SceneObject& o) {
    for (const auto& c : o.components())
        if (auto* t = dynamic_cast<Tinted*>(c.get())) return t;
    return nullptr;
}

// Points into the given colour so that callers can read or write through it. Null for a channel
// that is not a colour; the callers here dereference it and so pass colour channels only.
float* colour_part(Color& c, int ch) {
    switch (static_cast<Channel>(ch)) {
        case Channel::red: return &c.r;
        case Channel::green: return &c.g;
        case Channel::blue: return &c.b;
        case Channel::alpha: return &c.a;
        default: return nullptr;
    }
}

float read(const Transform& t, int c) {
    switch (static_cast<Channel>(c)) {
        case Channel::x: return t.local_position.x;
        case Channel::y: return t.local_position.y;
        case Channel::rotation: return t.local_rotation;
        case Channel::scale_x: return t.local_scale.x;
        case Channel::scale_y: return t.local_scale.y;
        default: break;
    }
    return 0;
}
void write(Transform& t, int c, float v) {
    switch (static_cast<Channel>(c)) {
        case Channel::x: t.local_position.x = v; break;
        case Channel::y: t.local_position.y = v; break;
        case Channel::rotation: t.local_rotation = v; break;
        case Channel::scale_x: t.local_scale.x = v; break;
        case Channel::scale_y: t.local_scale.y = v; break;
        default: break;
    }
}
// The name getters return a reference even while nothing is bound, so they need a string that
// outlives the call.
const std::string kEmpty;
}  // namespace

// --- controller and binding ---

std::string Animator::set_controller(std::shared_ptr<const Controller> controller) {
    if (updating_) {
        // An event handler swapped the controller: the bound data is in use until the update ends.
        pending_ = std::move(controller);
        // A flag of its own, because a null controller is also a valid request to hold back. The
        // caller gets an empty text here; a binding error shows up later in error_.
        has_pending_ = true;
        return {};
    }
    controller_ = std::move(controller);
    unbind();
    error_.clear();
    if (!controller_) return {};
    if (!awake_) return {};  // the children may not exist yet; awake binds
    return bind();
}

std::string Animator::load_controller(std::string_view asset_path) {
    std::string err;
    auto c = app().service<AnimLibrary>().controller(asset_path, &err);
    if (!c) {
        unbind();
        controller_ = nullptr;
        error_ = err;
        return err;
    }
    return set_controller(std::move(c));
}

void Animator::awake() {
    awake_ = true;
    scene().system<AnimationSystem>().add(*this);
    // Binds a controller that was set before the object woke.
    if (controller_ && !bound_ && error_.empty()) bind();
}

void Animator::on_destroy() { unbind(); }

// Parameters are deliberately not cleared: values set by code carry over to the next controller.
// The objects keep the pose they have at this moment.
void Animator::unbind() {
    bound_ = false;
    objects_.clear();
    states_.clear();
    transitions_.clear();
    any_transitions_.clear();
    scratch_.clear();
    current_ = -1;
    elapsed_ = 0;
    fresh_ = true;
}

// The order matters: parameters and states must be in place before the transitions, which refer to
// both by index. Every failure goes through fail, which unbinds again, so a half-built binding is
// not left behind.
std::string Animator::bind() {
    unbind();
    const Controller& c = *controller_;
    auto fail = [&](std::string message) {
        unbind();
        error_ = std::move(message);
        log_error("animation: " + error_ + " (animator on '" + object().path() + "')");
        return error_;
    };
    if (std::string problem = c.validate(); !problem.empty()) return fail(problem);

    // Parameters: the controller's, keeping values code set before of the same kind.
    for (const ParamDef& d : c.params) {
        if (Param* p = find(d.name)) {
            if (p->kind != d.kind) *p = {d.name, d.kind, d.default_value};
        } else {
            params_.push_back({d.name, d.kind, d.default_value});
        }
    }

    auto resolve = [&](const std::string& path) -> SceneObject* {
        if (path.empty() || path == ".") return &object();
        return object().find_child(path);
    };
    // Tracks of different clips that key the same object share one entry, so its rest pose is read
    // once and its mask collects the channels of all of them.
    auto object_index = [&](SceneObject& o) {
        for (std::size_t i = 0; i < objects_.size(); ++i)
            if (objects_[i].object.get() == &o) return static_cast<int>(i);
        BoundObject b;
        b.object = Ref<SceneObject>(o);
        // The rest pose is whatever the object shows at the time of binding, not a value from the
        // controller.
        for (int ch = 0; ch < kFirstColourChannel; ++ch) b.rest[ch] = read(o.transform, ch);
        if (Tinted* t = tinted_of(o)) {
            b.tinted = Ref<Component>(dynamic_cast<Component*>(t));
            for (int ch = kFirstColourChannel; ch < kChannelCount; ++ch) b.rest[ch] = *colour_part(t->tint(), ch);
        }
        objects_.push_back(b);
        return static_cast<int>(objects_.size() - 1);
    };

    for (const StateDef& sd : c.states) {
        const Clip& clip = *sd.clip;
        BoundState bs{&clip, sd.speed, {}, {}, {}};
        for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
            const Track& t = clip.tracks[i];
            SceneObject* o = resolve(t.path);
            if (!o)
                return fail(clip.source + ": track " + std::to_string(i + 1) + " '" + t.path + "': no object '" + t.path +
                            "' below '" + object().name + "'");
            const int idx = object_index(*o);
            std::uint32_t keyed = 0;
            for (int ch = 0; ch < kChannelCount; ++ch)
                if (!t.channels[ch].empty()) keyed |= 1u << ch;
            // The mask covers every state, not just this one. A channel keyed only by another
            // state is thereby put back to rest while this state plays.
            objects_[idx].mask |= keyed;
            // Has to follow object_index, which is what looks for the tinted component.
            for (int ch = kFirstColourChannel; ch < kChannelCount; ++ch)
                if (!t.channels[ch].empty() && !objects_[idx].tinted)
                    return fail(clip.source + ": track " + std::to_string(i + 1) + " '" + t.path +
                                "': keys a colour but '" + o->name + "' has no sprite, image or text");
            bs.tracks.push_back({idx, &t, keyed});
        }
        for (std::size_t i = 0; i < clip.events.size(); ++i) {
            const ClipEvent& e = clip.events[i];
            const std::string entry = clip.source + ": event " + std::to_string(i + 1) + " '" + e.path + "'";
            SceneObject* o = resolve(e.path);
            if (!o) return fail(entry + ": no object '" + e.path + "' below '" + object().name + "'");
            BoundEvent be;
            be.object = Ref<SceneObject>(o);
            // An event that names a component switches the first one of that kind; without a name
            // it switches the whole object.
            if (!e.component.empty()) {
                Component* found = nullptr;
                for (const auto& comp : o->components())
                    if (e.component == comp->kind()) {
                        found = comp.get();
                        break;
                    }
                if (!found) return fail(entry + ": no component of kind '" + e.component + "' on '" + o->name + "'");
                be.component = Ref<Component>(found);
                // Remembered separately from the reference, so that an event whose component has
                // since been destroyed does nothing instead of switching the object.
                be.on_component = true;
            }
            bs.events.push_back(be);
        }
        states_.push_back(std::move(bs));
    }

    for (const Transition& t : c.transitions) {
        BoundTransition bt;
        bt.to = c.state_index(t.to);
        bt.exit_time = t.exit_time;
        bt.from_any = t.from == Controller::kAnyState;
        bt.to_self = t.to_self;
        for (const Condition& cond : t.conditions) {
            int p = 0;
            while (params_[p].name != cond.param) ++p;  // validate() proved it is declared
            bt.conditions.push_back({p, cond.kind, cond.compare, cond.value});
        }
        const int index = static_cast<int>(transitions_.size());
        transitions_.push_back(std::move(bt));
        if (transitions_.back().from_any)
            any_transitions_.push_back(index);
        else
            states_[c.state_index(t.from)].transitions.push_back(index);
    }

    scratch_.resize(objects_.size());
    // With no default named, the first state is the starting one.
    current_ = c.default_state.empty() ? 0 : c.state_index(c.default_state);
    elapsed_ = 0;
    fresh_ = true;
    bound_ = true;
    return {};
}

// --- parameters ---

Animator::Param* Animator::find(std::string_view name) {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}
const Animator::Param* Animator::find(std::string_view name) const {
    for (const auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

static const char* kind_text(ParamKind k) {
    return k == ParamKind::int_value ? "int" : k == ParamKind::bool_value ? "bool" : "trigger";
}

// Finds the parameter to write, with two special cases. A name of another kind gets a throwaway
// slot, so the real value is not disturbed. An unknown name is created, which lets code set
// parameters before a controller is bound. The reference may point into params_, so it must be
// used before another parameter is added.
Animator::Param& Animator::param_for_write(std::string_view name, ParamKind kind) {
    if (Param* p = find(name)) {
        if (p->kind == kind) return *p;
        log_warn("animation: '" + std::string(name) + "' is a " + kind_text(p->kind) + " parameter, set as a " +
                 kind_text(kind) + " (animator on '" + object().path() + "')");
        // Shared by all animators and overwritten on each mismatch; nothing reads it back.
        static Param ignored;
        ignored = {std::string(name), kind, 0};
        return ignored;
    }
    // Warns once per name, since the entry added below is found by later writes.
    if (bound_)
        log_warn("animation: the controller declares no parameter '" + std::string(name) + "' (animator on '" +
                 object().path() + "')");
    params_.push_back({std::string(name), kind, 0});
    return params_.back();
}

void Animator::set_int(std::string_view name, int value) { param_for_write(name, ParamKind::int_value).value = value; }
// A missing name or one of another kind reads as 0, without a warning; the bool and trigger
// getters likewise return false.
int Animator::get_int(std::string_view name) const {
    const Param* p = find(name);
    return p && p->kind == ParamKind::int_value ? p->value : 0;
}
void Animator::set_bool(std::string_view name, bool value) {
    param_for_write(name, ParamKind::bool_value).value = value ? 1 : 0;
}
bool Animator::get_bool(std::string_view name) const {
    const Param* p = find(name);
    return p && p->kind == ParamKind::bool_value && p->value != 0;
}
void Animator::set_trigger(std::string_view name) { param_for_write(name, ParamKind::trigger).value = 1; }
void Animator::reset_trigger(std::string_view name) {
    if (Param* p = find(name); p && p->kind == ParamKind::trigger) p->value = 0;
}
bool Animator::is_trigger_set(std::string_view name) const {
    const Param* p = find(name);
    return p && p->kind == ParamKind::trigger && p->value != 0;
}
bool Animator::has_param(std::string_view name) const { return find(name) != nullptr; }

// --- playback ---

std::vector<ClipInfo> Animator::current_clips() const {
    if (!bound_) return {};
    const Clip& clip = *states_[current_].clip;
    // elapsed_ is not wrapped, so a looping clip counts past 1: 2.5 s into a clip of 1 s gives
    // 2.5. A clip without length counts as finished.
    const float n = clip.length > 0 ? static_cast<float>(elapsed_ / clip.length) : 1.0f;
    return {ClipInfo{clip.name, clip.length, n}};
}

const std::string& Animator::current_clip_name() const { return bound_ ? states_[current_].clip->name : kEmpty; }

const std::string& Animator::current_state_name() const {
    return bound_ ? controller_->states[current_].name : kEmpty;
}

// All conditions must hold, and a transition without conditions holds at once. Triggers are only
// tested here; take clears them, so a refused transition does not use one up.
bool Animator::holds(const BoundTransition& t) const {
    for (const auto& c : t.conditions) {
        const int v = params_[c.param].value;
        switch (c.kind) {
            case ParamKind::trigger:
                if (v == 0) return false;
                break;
            case ParamKind::bool_value:
                if ((v != 0) != (c.value != 0)) return false;
                break;
            case ParamKind::int_value:
                switch (c.compare) {
                    case Compare::equal: if (v != c.value) return false; break;
                    case Compare::not_equal: if (v == c.value) return false; break;
                    case Compare::greater: if (v <= c.value) return false; break;
                    case Compare::less: if (v >= c.value) return false; break;
                }
                break;
        }
    }
    return true;
}

// A transition from any state may not re-enter the current state unless it says so. Otherwise a
// bool that stays true would restart the state on every update. A state's own transition to itself
// is not restricted.
bool Animator::allowed(const BoundTransition& t) const { return !(t.from_any && !t.to_self && t.to == current_); }

void Animator::take(const BoundTransition& t) {
    // Only triggers this transition asked for are used up; others stay set for a later one.
    for (const auto& c : t.conditions)
        if (c.kind == ParamKind::trigger) params_[c.param].value = 0;
    current_ = t.to;
    elapsed_ = 0;
    // Lets play_to fire events placed at time 0 of the new state.
    fresh_ = true;
}

void Animator::fire(const BoundState& s, std::size_t event) {
    const BoundEvent& e = s.events[event];
    const bool on = s.clip->events[event].value;
    if (e.on_component) {
        if (Component* c = e.component.get()) c->set_enabled(on);
    } else if (SceneObject* o = e.object.get()) {
        o->set_active(on);
    }
}

// Fires the events between the state's time and `target`, then moves the time there.
void Animator::play_to(double target) {
    const BoundState& s = states_[current_];
    const Clip& clip = *s.clip;
    const double len = clip.length;
    const double from = elapsed_;
    // The interval normally excludes its start and includes its end. An event at 0.5 fires in the
    // step that ends at 0.5 and not again in the next one. Only a state just entered includes its
    // start as well.
    const bool inclusive = fresh_;
    // Moved before anything fires, so a handler that asks for the current clips sees the new time.
    elapsed_ = target;
    fresh_ = false;
    const auto& ev = clip.events;
    if (ev.empty()) return;
    auto due = [&](double at, double lo, double hi) { return (at > lo || (inclusive && at >= lo)) && at <= hi; };
    if (!clip.loop || len <= 0) {
        // Both ends are held to the clip's length. Once time has passed the end, lo equals hi and
        // nothing more is due, so events of a clip that does not loop fire once per entry into the
        // state.
        const double lo = std::min(from, len), hi = std::min(target, len);
        for (std::size_t i = 0; i < ev.size(); ++i)
            if (due(ev[i].time, lo, hi)) fire(s, i);
        return;
    }
    // Each wrap k repeats the events shifted by k lengths. With a length of 1, an event at 0.25
    // and a step from 0.9 to 2.3, it fires at 1.25 and 2.25.
    double first = std::floor(from / len);
    const double last = std::floor(target / len);
    // Keeps the latest wraps and skips the earlier ones.
    if (last - first > kMaxWraps) first = last - kMaxWraps;
    for (double k = first; k <= last; ++k) {
        const double base = k * len;
        for (std::size_t i = 0; i < ev.size(); ++i)
            if (due(base + ev[i].time, from, target)) fire(s, i);
    }
}

void Animator::apply_pose() {
    const BoundState& s = states_[current_];
    const Clip& clip = *s.clip;
    float t = static_cast<float>(elapsed_);
    // A looping clip that lands exactly on its end shows its first pose; one that does not loop
    // holds its last.
    if (clip.loop && clip.length > 0)
        t = static_cast<float>(std::fmod(elapsed_, static_cast<double>(clip.length)));
    else if (t > clip.length)
        t = clip.length;
    // Starts every object at rest, so channels the current clip does not key fall back to it.
    for (std::size_t i = 0; i < objects_.size(); ++i) scratch_[i] = objects_[i].rest;
    // Each round takes the lowest set bit and then clears it: channels 0 and 2 are stored as 5,
    // which yields 0, then 2.
    for (const BoundTrack& bt : s.tracks)
        for (std::uint32_t left = bt.channels; left != 0; left &= left - 1) {
            const int ch = std::countr_zero(left);
            scratch_[bt.object][ch] = bt.track->sample(static_cast<Channel>(ch), t);
        }
    // Only channels in the mask are written. Whatever no clip keys remains free for game code to
    // move or tint. Objects or tinted components destroyed since binding are skipped.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        SceneObject* o = objects_[i].object.get();
        if (!o) continue;
        for (int ch = 0; ch < kFirstColourChannel; ++ch)
            if (objects_[i].mask & (1u << ch)) write(o->transform, ch, scratch_[i][ch]);
        if (Component* c = objects_[i].tinted.get())
            for (int ch = kFirstColourChannel; ch < kChannelCount; ++ch)
                if (objects_[i].mask & (1u << ch)) *colour_part(dynamic_cast<Tinted*>(c)->tint(), ch) = scratch_[i][ch];
    }
}

void Animator::advance(float game_delta) {
    if (!bound_) return;
    float step = game_delta * speed;
    // Written as a negation so that a NaN step stops here too. At zero speed no transition is
    // tested, so triggers stay set until time moves again.
    if (!(step > 0)) return;
    // From here until it is cleared, set_controller only queues its argument. The references and
    // pointers into states_ and transitions_ below depend on that, because event handlers may swap
    // the controller.
    updating_ = true;

    // 1. One pass over the transitions.
    {
        const Clip& clip = *states_[current_].clip;
        auto ready = [&](const BoundTransition& t) {
            // An exit time is a multiple of the clip's length: 0.5 of a 2 s clip makes the
            // transition ready from 1 s on.
            if (t.exit_time && *t.exit_time * static_cast<double>(clip.length) > elapsed_) return false;
            return allowed(t) && holds(t);
        };
        const BoundTransition* chosen = nullptr;
        // Transitions from any state go before the state's own, and within each group the first
        // ready one in the controller's order wins.
        for (int i : any_transitions_)
            if (ready(transitions_[i])) {
                chosen = &transitions_[i];
                break;
            }
        if (!chosen)
            for (int i : states_[current_].transitions)
                if (ready(transitions_[i])) {
                    chosen = &transitions_[i];
                    break;
                }
        if (chosen) take(*chosen);
    }

    // 2. Advance, leaving at exit times reached inside the step.
    double remaining = static_cast<double>(step) * states_[current_].speed;
    // Each round plays up to the earliest exit time in what is left of the step, switches state
    // and goes on with the rest. When the hop limit is reached, no exit is looked for and the
    // remaining time is played in the state arrived at.
    for (int hop = 0;; ++hop) {
        const BoundState& s = states_[current_];
        const double len = s.clip->length;
        const double end = elapsed_ + remaining;
        const BoundTransition* exit = nullptr;
        double at = 0;
        if (hop < kMaxHops) {
            auto consider = [&](int i) {
                const BoundTransition& t = transitions_[i];
                // Transitions without an exit time belong to the single pass above, so those are
                // taken at most once per update.
                if (!t.exit_time) return;
                const double h = *t.exit_time * len;
                // Both ends of the range count. On a tie the one considered first stays, which
                // again favours transitions from any state.
                if (h < elapsed_ || h > end || (exit && h >= at)) return;
                if (allowed(t) && holds(t)) {
                    exit = &t;
                    at = h;
                }
            };
            for (int i : any_transitions_) consider(i);
            for (int i : s.transitions) consider(i);
        }
        if (!exit) {
            play_to(end);
            break;
        }
        // The step's time is measured in this state's speed; the next state may play at another.
        const double used = at - elapsed_;
        // Events up to the exit fire in the old state before take resets the time to 0.
        play_to(at);
        const double state_speed = s.speed;
        take(*exit);
        // Converted back to seconds first. With 1.0 left at speed 2 and 0.4 used, 0.3 s remain; a
        // next state at speed 0.5 then advances by 0.15.
        const double left_seconds = state_speed > 0 ? (remaining - used) / state_speed : 0;
        remaining = left_seconds * states_[current_].speed;
    }

    // 3. The pose at the new time.
    apply_pose();
    // Must be cleared before the queued controller is set, or set_controller would only queue it
    // again. The new controller's first pose comes with the next advance.
    updating_ = false;
    if (has_pending_) {
        has_pending_ = false;
        set_controller(std::move(pending_));
    }
}

void Animator::dump(DumpWriter& out) const {
    out.field("clip", current_clip_name());
    out.field("state", current_state_name());
    std::string triggers;
    for (const auto& p : params_) {
        if (p.kind == ParamKind::int_value)
            out.field(p.name, p.value);
        else if (p.kind == ParamKind::bool_value)
            out.field(p.name, p.value != 0);
        else if (p.value)
            triggers += (triggers.empty() ? "" : ",") + p.name;
    }
    // Set triggers are gathered into one comma-separated field, left out when there are none,
    // while ints and bools get a field each.
    if (!triggers.empty()) out.field("triggers_set", triggers);
    if (!error_.empty()) out.field("error", error_);
}

}  // namespace ew
