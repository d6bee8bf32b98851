#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/ref.hpp"
#include "platform/core/routine.hpp"

namespace ew {

class SceneObject;
class Scene;
class App;
class Collider;
class DumpWriter;

// Base of every behaviour attached to a scene object.
//
// Order of the hooks (the contract every component may rely on):
//   Loading a scene or building a template: the whole tree is created first; then every
//   awake of the new components on active objects, in creation order; then every on_enable
//   in the same order; then start of each, in creation order, before its first update.
//   So an awake may find other objects by name but must not read what their awake or
//   on_enable sets up; an on_enable may use what any awake of the same build prepared;
//   a start may use everything the scene's loaders set.
//   During play (no build open), a component added to an active object runs awake and then
//   on_enable inside the adding call, and instantiate runs the two passes above before it
//   returns, so the caller's next line sees a set-up object.
//   A component on an inactive object runs awake when the object first becomes active
//   (the newly active subtree runs its awakes, then its on_enables).
//   update runs every rendered frame, fixed_update every physics step (0.02 s of game time;
//   none while the time scale is 0), then the routines resume.
//   on_disable when the component or its object stops being active (its routines end);
//   on_destroy once when the object or component is removed, at the end of the frame.
// Hooks run only while the component is enabled and its object is active in the hierarchy.
//
// Warnings:
//   - Hold other objects across frames through Ref<>; a raw pointer dangles after removal.
//   - A routine's reference parameters dangle after its first wait: take them by value.
class Component {
public:
    virtual ~Component();
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    // The empty defaults mark the component so the scene's loops pass over it from then on
    // (most components have neither); an override must not call them.
    virtual void update() { no_update_ = true; }
    virtual void fixed_update() { no_fixed_update_ = true; }
    virtual void on_disable() {}
    virtual void on_destroy() {}
    // Trigger contacts, delivered after the physics step that found them.
    virtual void on_trigger_enter(Collider& /*other*/) {}
    virtual void on_trigger_exit(Collider& /*other*/) {}
    // Key fields for --dump; the kind name is the JSON key.
    virtual const char* kind() const { return "component"; }
    virtual void dump(DumpWriter& /*out*/) const {}

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled, and its object active in the hierarchy.
    bool active_and_enabled() const;

    SceneObject& object() const { return *object_; }
    Scene& scene() const;
    App& app() const;

    // Runs the routine's first step at once; it then resumes on the main thread as its waits
    // end. It stops when this component's object is removed or deactivated.
    void start_routine(Routine routine);
    void stop_all_routines();

    const std::shared_ptr<detail::Life>& life_token() const { return life_; }

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object_ = nullptr;
    std::shared_ptr<detail::Life> life_ = std::make_shared<detail::Life>();
    bool enabled_ = true;
    bool awoken_ = false;
    bool enable_called_ = false;  // on_enable ran more recently than on_disable
    bool started_ = false;
    bool removed_ = false;
    bool wake_deferred_ = false;  // added inside an open build
    bool no_update_ = false;        // its update is the empty default
    bool no_fixed_update_ = false;  // its fixed_update is the empty default
    std::uint64_t order_ = 0;       // creation order in its scene
};

}  // namespace ew
