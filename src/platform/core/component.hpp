#pragma once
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

// Base of every behaviour attached to a scene object. The scene calls the hooks:
//   awake + on_enable   when the object is first active (inside the creating call during play,
//                       after the whole tree is built when a scene or template is loaded);
//   start               once, before the first update;
//   update              every rendered frame; fixed_update every physics step;
//   on_disable          when the component or its object stops being active;
//   on_destroy          when the object or component is removed (end of frame).
// Hooks run only while the component is enabled and its object is active in the hierarchy.
class Component {
public:
    virtual ~Component();
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixed_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    // Trigger contacts, delivered after the physics step that found them.
    virtual void on_trigger_enter(Collider& other) {}
    virtual void on_trigger_exit(Collider& other) {}
    // Key fields for --dump; the kind name is the JSON key.
    virtual const char* kind() const { return "component"; }
    virtual void dump(DumpWriter& out) const {}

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
};

}  // namespace ew
