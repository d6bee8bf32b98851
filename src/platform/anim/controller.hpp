#pragma once
// The definition of an animator's state machine: parameters, states each playing one clip, and
// transitions on parameter conditions and on the clip's end. Shared, read-only, by every animator
// that uses it; each animator binds it to its own objects.
//
//   auto c = std::make_shared<Controller>();
//   c->add_int("anim");
//   c->add_trigger("kick");
//   c->add_state("idle", idle_clip);              // the first state added is the default
//   c->add_state("kick", kick_clip);
//   c->add_transition("idle", "kick").if_trigger("kick");
//   c->add_transition("kick", "idle").at_end();
//   c->add_transition(Controller::kAnyState, "block").if_int("anim", Compare::equal, 1);
//   animator.set_controller(c);
//
// The same can be written as an XML file (assets/anim/README.md) and read with load_controller.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/clip.hpp"
#include "platform/app/app.hpp"

namespace ew {

class Assets;

enum class ParamKind { int_value, bool_value, trigger };

struct ParamDef {
    std::string name;
    ParamKind kind = ParamKind::int_value;
    int default_value = 0;  // bools: 0 or 1; triggers start cleared
};

enum class Compare { equal, not_equal, greater, less };

struct Condition {
    std::string param;
    ParamKind kind = ParamKind::trigger;
    Compare compare = Compare::equal;  // ints only
    int value = 0;                     // ints: the operand; bools: 0 or 1
};

struct Transition {
    std::string from;  // Controller::kAnyState for "from any state"
    std::string to;
    std::vector<Condition> conditions;  // all must hold
    // Normalised time of the state (1 = the clip's end) from which the transition may leave.
    std::optional<float> exit_time;
    // Whether a transition from any state may restart the state it leads to.
    bool to_self = false;

    Transition& if_trigger(std::string name);
    Transition& if_bool(std::string name, bool value);
    Transition& if_int(std::string name, Compare compare, int value);
    Transition& at_end(float normalised_time = 1.0f);
    Transition& allow_self(bool on = true);
};

struct StateDef {
    std::string name;
    std::shared_ptr<const Clip> clip;
    float speed = 1.0f;  // multiplies the animator's speed while in this state
};

class Controller {
public:
    static constexpr const char* kAnyState = "*";

    std::string name;  // for messages (the file, or a name given in code)
    std::vector<ParamDef> params;
    std::vector<StateDef> states;
    std::vector<Transition> transitions;  // checked from any state first, then in this order
    std::string default_state;            // empty: the first state

    Controller& add_int(std::string param, int default_value = 0);
    Controller& add_bool(std::string param, bool default_value = false);
    Controller& add_trigger(std::string param);
    StateDef& add_state(std::string state, std::shared_ptr<const Clip> clip);
    Transition& add_transition(std::string from, std::string to);

    const StateDef* find_state(std::string_view state) const;
    const ParamDef* find_param(std::string_view param) const;
    int state_index(std::string_view state) const;  // -1 when missing

    // Every name resolves, every state has a clip and every condition matches its parameter's
    // kind; otherwise a message naming the controller and the entry.
    std::string validate() const;
};

// Parses controller XML. Clip files named by states are fetched with `clip_loader` (paths
// relative to the controller file's folder have already been joined).
using ClipLoader = std::function<std::shared_ptr<const Clip>(const std::string& path, std::string* error)>;
std::shared_ptr<const Controller> parse_controller(std::string_view text, const std::string& source,
                                                   const ClipLoader& clip_loader, std::string* error);
// Reads a packaged controller and its clips; logs and returns null on failure.
std::shared_ptr<const Controller> load_controller(Assets& assets, std::string_view path, std::string* error = nullptr);

// Parsed clips and controllers of one run, by packaged path, so that two fighters share one copy.
class AnimLibrary : public Service {
public:
    explicit AnimLibrary(App& app) : app_(app) {}
    std::shared_ptr<const Clip> clip(std::string_view path, std::string* error = nullptr);
    std::shared_ptr<const Controller> controller(std::string_view path, std::string* error = nullptr);
    void clear();

    // While on, what any run of this process parsed is kept for the later runs (the balance
    // runs build the same battle hundreds of times from packaged files that do not change
    // meanwhile). Off by default: tests rewrite their own files between runs. Turning it off
    // forgets the kept files.
    static void keep_for_process(bool on);

private:
    std::shared_ptr<const Clip> kept_clip(const std::string& path) const;
    void keep(const std::string& path, const std::shared_ptr<const Clip>& c) const;

    App& app_;
    std::map<std::string, std::shared_ptr<const Clip>, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<const Controller>, std::less<>> controllers_;
};

}  // namespace ew
