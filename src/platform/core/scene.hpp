#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/routine.hpp"
#include "platform/core/scene_object.hpp"

namespace ew {

class App;
class Time;
class Scene;

// A template builds a fresh object tree and returns its root. Instancing calls it.
using Template = std::function<SceneObject&(Scene&, SceneObject* parent)>;

// Engine services attached to one scene (physics world, animation, drawing). The scene calls
// them at fixed points of its loop, in ascending order().
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual int order() const { return 0; }
    // After every component's fixed_update, once per physics step.
    virtual void fixed_step() {}
    // After update and the routines of a frame.
    virtual void late_update() {}
    // After removals at the end of a frame.
    virtual void end_frame() {}
    // An object is about to be removed: drop whatever refers to it.
    virtual void on_object_removed(SceneObject&) {}
};

// The objects of one loaded scene and their loop.
class Scene {
public:
    // `app` and `time` outlive the scene.
    Scene(App& app, Time& time, int index, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    App& app() const { return app_; }
    Time& time() const { return time_; }
    int index() const { return index_; }
    const std::string& name() const { return name_; }
    // True while the scene is being unloaded (every object switches off).
    bool tearing_down() const { return tearing_down_; }

    // --- building ---
    SceneObject& create(std::string name, SceneObject* parent = nullptr);
    // Builds a template; its components wake after the whole tree exists (see Component).
    SceneObject& instantiate(const Template& t, SceneObject* parent = nullptr);
    SceneObject& instantiate(const Template& t, Vec2 world_position, float world_rotation = 0.0f,
                             SceneObject* parent = nullptr);
    // While a build is open, new components wait; the outermost end runs every awake of them,
    // then every on_enable, each pass in creation order.
    void begin_build() { ++building_; }
    void end_build();

    // --- lookup ---
    // An object active in the hierarchy, by name or by a path "root/child".
    SceneObject* find(std::string_view name_or_path) const;
    // The same, inactive objects included.
    SceneObject* find_any(std::string_view name_or_path) const;
    std::vector<SceneObject*> roots() const;
    // Every object in creation order.
    std::vector<SceneObject*> objects() const;
    // Components of a kind (T or derived from it) in creation order. Each kind asked for keeps
    // its own list, filled once and then kept as components come and go, so a lookup every
    // frame checks no types.
    template <class T>
    T* find_component() const {
        for (Component* c : kind_list<T>())
            if (!c->removed_ && c->object().active_in_hierarchy()) return static_cast<T*>(c);
        return nullptr;
    }
    template <class T>
    std::vector<T*> find_components(bool include_inactive = false) const {
        std::vector<T*> out;
        for (Component* c : kind_list<T>())
            if (!c->removed_ && (include_inactive || c->object().active_in_hierarchy())) out.push_back(static_cast<T*>(c));
        return out;
    }

    // --- systems ---
    template <class S>
    S& system() {
        const std::type_index key(typeid(S));
        for (auto& [k, s] : systems_)
            if (k == key) return static_cast<S&>(*s);
        auto owned = std::make_unique<S>(*this);
        S& ref = *owned;
        systems_.emplace_back(key, std::move(owned));
        sort_systems();
        return ref;
    }
    template <class S>
    S* try_system() const {
        const std::type_index key(typeid(S));
        for (auto& [k, s] : systems_)
            if (k == key) return static_cast<S*>(s.get());
        return nullptr;
    }

    // --- routines ---
    void start_routine(Component& owner, Routine routine);
    void stop_routines(Component& owner);
    std::size_t routine_count() const { return routines_.size(); }

    // --- loop (called by the application) ---
    void run_starts();
    void fixed_step();
    void update();
    void end_frame();

    // --- called by SceneObject ---
    void destroy_later(SceneObject& obj, double seconds, bool real_time);
    void component_attached(Component& c);
    // The two activation passes over components whose object just became active.
    void activate(const std::vector<Component*>& comps);
    void component_removed(Component& c);
    // A component may have become ready to start (woken, enabled, its object activated).
    void start_pending() { starts_pending_ = true; }
    // Something was marked for removal: the end of the frame sweeps.
    void removal_pending() { removals_pending_ = true; }

private:
    struct KindList {
        bool (*is)(const Component*) = nullptr;
        std::vector<Component*> items;
    };
    static std::size_t next_kind_slot();
    template <class T>
    static std::size_t kind_slot() {
        static const std::size_t slot = next_kind_slot();
        return slot;
    }
    template <class T>
    const std::vector<Component*>& kind_list() const {
        const std::size_t slot = kind_slot<T>();
        if (slot >= kinds_.size()) kinds_.resize(slot + 1);
        if (!kinds_[slot]) {
            auto k = std::make_unique<KindList>();
            k->is = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
            for (Component* c : components_)
                if (k->is(c)) k->items.push_back(c);
            kinds_[slot] = std::move(k);
        }
        return kinds_[slot]->items;
    }
    void forget_component(Component* c);

    struct RoutineEntry;
    struct Timer {
        Ref<SceneObject> target;
        double deadline;
        bool real_time;
    };
    void wake(Component& c);
    void enable(Component& c);
    void resume_routines();
    void resume(RoutineEntry& e);
    void flush_removals();
    void remove_now(SceneObject& obj);
    void sort_systems();
    std::vector<SceneSystem*> systems_snapshot() const;

    App& app_;
    Time& time_;
    int index_;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;
    std::vector<Component*> unstarted_;  // attached, start not yet run; creation order
    // Started components not yet known to have the empty default update (fixed update), in
    // creation order: the loops visit only these, and drop one once its default has run.
    std::vector<Component*> updating_;
    std::vector<Component*> fixed_updating_;
    std::uint64_t next_order_ = 0;
    mutable std::vector<std::unique_ptr<KindList>> kinds_;  // by kind_slot
    std::vector<Component*> pending_wake_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<Timer> timers_;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;
    int building_ = 0;
    bool tearing_down_ = false;
    bool removals_pending_ = false;
    bool starts_pending_ = false;
};

}  // namespace ew
