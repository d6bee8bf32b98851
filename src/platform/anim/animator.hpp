#pragma once
// Plays a Controller on the objects below its own: parameters, the current state, its clip's
// pose and events. The AnimationSystem advances it in game time after the frame's update.
//
// One update, of `delta × speed × state speed` seconds:
//   1. transitions are checked once (from any state first, then the current state's, in order);
//      the first whose conditions hold is taken and consumes the triggers it tested;
//   2. time advances; each event whose time is passed fires once, in time order (a looping clip
//      that wraps fires the events of the wrap). When the step reaches the exit time of a
//      transition whose conditions hold, the rest of the step plays in the state it leads to;
//   3. the pose of the clip at the new time is written to the objects.
// A zero step (time scale 0, speed 0, disabled, inactive) does none of this.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/controller.hpp"
#include "platform/core/component.hpp"

namespace ew {

struct ClipInfo {
    std::string name;
    float length = 0;
    // Seconds in the state over the clip's length; its whole part counts completed passes.
    float normalized_time = 0;
};

class Animator : public Component {
public:
    // Multiplies the clip rate: 0.85 makes a 1 s clip take 1 / 0.85 s.
    float speed = 1.0f;

    // Binds the controller to this object's children (now, or when the object first wakes) and
    // starts its default state. An empty string, or a message naming the file and the entry;
    // on failure nothing is animated and the objects keep their pose.
    std::string set_controller(std::shared_ptr<const Controller> controller);
    // The same for a packaged controller file, shared through the AnimLibrary.
    std::string load_controller(std::string_view asset_path);
    const std::shared_ptr<const Controller>& controller() const { return controller_; }
    bool bound() const { return bound_; }
    const std::string& error() const { return error_; }

    // --- parameters (a name the controller does not declare is added on first use) ---
    void set_int(std::string_view name, int value);
    int get_int(std::string_view name) const;
    void set_bool(std::string_view name, bool value);
    bool get_bool(std::string_view name) const;
    // Stays set until a transition that tests it is taken, or reset_trigger.
    void set_trigger(std::string_view name);
    void reset_trigger(std::string_view name);
    bool is_trigger_set(std::string_view name) const;
    bool has_param(std::string_view name) const;

    // --- playback ---
    // The clips playing on layer 0 (one, or none before a controller is bound).
    std::vector<ClipInfo> current_clips() const;
    // The current clip's name, "" when none.
    const std::string& current_clip_name() const;
    const std::string& current_state_name() const;
    double state_time() const { return elapsed_; }

    // One update of `game_delta` seconds (the system calls it; benchmarks and tools may too).
    void advance(float game_delta);

    void awake() override;
    void on_destroy() override;
    const char* kind() const override { return "Animator"; }
    void dump(DumpWriter& out) const override;

private:
    struct Param {
        std::string name;
        ParamKind kind;
        int value;
    };
    struct BoundObject {
        Ref<SceneObject> object;
        std::array<float, kChannelCount> rest{};  // the value a clip that leaves the channel out shows
        unsigned mask = 0;                        // channels some clip animates
        Ref<Component> tinted;                    // whose colour the colour channels key (a Tinted)
    };
    struct BoundTrack {
        int object;
        const Track* track;
        std::uint32_t channels;  // bit c: the track keys channel c
    };
    struct BoundEvent {
        Ref<SceneObject> object;
        Ref<Component> component;
        bool on_component = false;
    };
    struct BoundCondition {
        int param;
        ParamKind kind;
        Compare compare;
        int value;
    };
    struct BoundTransition {
        int to;
        std::vector<BoundCondition> conditions;
        std::optional<float> exit_time;
        bool from_any;
        bool to_self;
    };
    struct BoundState {
        const Clip* clip;
        float speed;
        std::vector<BoundTrack> tracks;
        std::vector<BoundEvent> events;  // parallel to clip->events
        std::vector<int> transitions;    // own, in order
    };

    std::string bind();
    void unbind();
    Param* find(std::string_view name);
    const Param* find(std::string_view name) const;
    Param& param_for_write(std::string_view name, ParamKind kind);
    bool holds(const BoundTransition& t) const;
    bool allowed(const BoundTransition& t) const;
    void take(const BoundTransition& t);
    void play_to(double target);
    void fire(const BoundState& s, std::size_t event);
    void apply_pose();

    std::shared_ptr<const Controller> controller_;
    std::shared_ptr<const Controller> pending_;  // set during an update, bound after it
    bool has_pending_ = false;
    std::vector<Param> params_;
    std::vector<BoundObject> objects_;
    std::vector<BoundState> states_;
    std::vector<BoundTransition> transitions_;
    std::vector<int> any_transitions_;
    std::vector<std::array<float, kChannelCount>> scratch_;
    std::string error_;
    int current_ = -1;
    double elapsed_ = 0;
    bool fresh_ = true;  // nothing played yet in this state: events at time 0 are still due
    bool bound_ = false;
    bool awake_ = false;
    bool updating_ = false;
};

}  // namespace ew
