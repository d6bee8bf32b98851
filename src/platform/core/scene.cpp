/*
 * Owns a scene's objects, routines and systems and drives them through each frame. Attached
 * components are woken at once or, during a build, together when the outermost build ends;
 * run_starts then starts them and puts them into the update lists. update runs components, then
 * routines, then the systems' late updates. Removal is only marked at first: end_frame fires due
 * timers and flush_removals runs the hooks and frees the memory, so pointers held by a running
 * loop stay valid until then.
 */
#include "platform/core/scene.hpp"

#include <algorithm>

#include "platform/core/time.hpp"
#include "platform/core/log.hpp"

namespace ew {

// One routine the scene owns. owner_life is shared with the owner, so it can be asked whether the
// owner still lives without touching the owner itself. finished marks an entry for removal, and
// running keeps its coroutine frame from being destroyed in the middle of a step.
struct Scene::RoutineEntry {
    Routine::Handle handle;
    Component* owner = nullptr;
    std::shared_ptr<detail::Life> owner_life;
    RoutineWait::Kind kind = RoutineWait::Kind::frame;
    double deadline = 0;
    std::uint64_t last_frame = 0;
    bool running = false;
    bool finished = false;
};

Scene::Scene(App& app, Time& time, int index, std::string name)
    : app_(app), time_(time), index_(index), name_(std::move(name)) {}

Scene::~Scene() {
    tearing_down_ = true;
    // Marking the roots is enough, since remove_now takes the children along. The flush runs the
    // usual removal hooks while the routines and systems still exist.
    for (auto& obj : objects_)
        if (!obj->parent()) obj->pending_destroy_ = true;
    removals_pending_ = true;
    flush_removals();
    for (auto& e : routines_)
        if (e->handle) e->handle.destroy();
    routines_.clear();
    systems_.clear();
}

// --- building ---

SceneObject& Scene::create(std::string name, SceneObject* parent) {
    // Objects are held by pointer, so the returned reference stays good when the vector grows.
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& obj = *objects_.back();
    if (parent) obj.set_parent(parent, false);
    return obj;
}

SceneObject& Scene::instantiate(const Template& t, SceneObject* parent) {
    // With the build open, the components the template attaches wait, and their hooks run only
    // once the whole tree stands.
    begin_build();
    SceneObject& root = t(*this, parent);
    end_build();
    return root;
}

SceneObject& Scene::instantiate(const Template& t, Vec2 world_position, float world_rotation, SceneObject* parent) {
    begin_build();
    SceneObject& root = t(*this, parent);
    // Placed before the build closes, so awake and on_enable already see the final position and
    // rotation.
    root.transform.set_position(world_position);
    root.transform.set_rotation(world_rotation);
    end_build();
    return root;
}

void Scene::end_build() {
    // Builds nest: a template that instantiates another raises the count to 2, and the inner end
    // only brings it back to 1. The outermost end wakes everything.
    if (--building_ > 0) return;
    building_ = 0;
    std::vector<Component*> batch;
    // The list is emptied before any hook runs, because a hook may open a build of its own and
    // fill it again.
    batch.swap(pending_wake_);
    for (Component* c : batch) c->wake_deferred_ = false;
    activate(batch);
}

void Scene::wake(Component& c) {
    starts_pending_ = true;
    if (!c.awoken_) {
        // Set before the call, so an awake that leads back here does not run twice.
        c.awoken_ = true;
        c.awake();
    }
    enable(c);
}

void Scene::enable(Component& c) {
    // enable_called_ keeps on_enable from repeating and tells remove_now that an on_disable is
    // owed. A component that is not awake, disabled, removed or on an inactive object is passed
    // over, and a later call can still enable it.
    if (c.awoken_ && c.enabled_ && !c.enable_called_ && !c.removed_ && c.object().active_in_hierarchy()) {
        c.enable_called_ = true;
        c.on_enable();
    }
}

void Scene::component_attached(Component& c) {
    // The number fixes creation order for good; run_starts sorts by it, however late a component
    // becomes active.
    c.order_ = next_order_++;
    components_.push_back(&c);
    unstarted_.push_back(&c);
    starts_pending_ = true;
    for (auto& k : kinds_)
        if (k && k->is(&c)) k->items.push_back(&c);
    // During a build the object may still lack its parent or its other components, so waking is
    // left to end_build.
    if (building_ > 0) {
        pending_wake_.push_back(&c);
        c.wake_deferred_ = true;
        return;
    }
    if (c.object().active_in_hierarchy()) wake(c);
}

// Every awake first, then every on_enable, each in the given (creation) order, so no component's
// activation depends on which object a builder made first. Hooks run with no build open: what
// they create wakes inside the creating call.
void Scene::activate(const std::vector<Component*>& comps) {
    starts_pending_ = true;
    // The conditions are tested at each turn, not up front, because one awake may remove a later
    // component or deactivate its object.
    for (Component* c : comps)
        if (!c->removed_ && !c->awoken_ && c->object().active_in_hierarchy()) {
            c->awoken_ = true;
            c->awake();
        }
    for (Component* c : comps) enable(*c);
}

std::size_t Scene::next_kind_slot() {
    // One counter serves all scenes, so a slot number means the same kind in each of them.
    static std::size_t next = 0;
    return next++;
}

// Takes the pointer out of the component, start, update and kind lists; it must be gone from them
// before the component is freed.
void Scene::forget_component(Component* c) {
    components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
    unstarted_.erase(std::remove(unstarted_.begin(), unstarted_.end(), c), unstarted_.end());
    std::erase(updating_, c);
    std::erase(fixed_updating_, c);
    for (auto& k : kinds_)
        if (k) k->items.erase(std::remove(k->items.begin(), k->items.end(), c), k->items.end());
}

void Scene::component_removed(Component& c) {
    // The component stays in the other lists until flush_removals, as a loop may be walking them.
    // Only the wake list drops it now.
    removals_pending_ = true;
    pending_wake_.erase(std::remove(pending_wake_.begin(), pending_wake_.end(), &c), pending_wake_.end());
}

// --- lookup ---

static bool path_matches(const SceneObject& o, std::string_view path) {
    // "a/b/c" matches an object named c whose parents are b then a (a need not be a root).
    const SceneObject* cur = &o;
    // Compares from the last name upwards: for "a/b/c" it checks c, cuts the path to "a/b" and
    // moves to the parent. Running out of parents before names is a mismatch, and a plain name
    // needs one comparison.
    while (true) {
        const auto slash = path.rfind('/');
        const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (!cur || cur->name != last) return false;
        if (slash == std::string_view::npos) return true;
        path = path.substr(0, slash);
        cur = cur->parent();
    }
}

// With duplicate names the object created first wins, as objects_ keeps creation order. Inactive
// objects and those about to be destroyed are not found.
SceneObject* Scene::find(std::string_view name_or_path) const {
    for (auto& o : objects_)
        if (!o->pending_destroy() && o->active_in_hierarchy() && path_matches(*o, name_or_path)) return o.get();
    return nullptr;
}

SceneObject* Scene::find_any(std::string_view name_or_path) const {
    for (auto& o : objects_)
        if (!o->pending_destroy() && path_matches(*o, name_or_path)) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->parent()) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> Scene::objects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_) out.push_back(o.get());
    return out;
}

// A system made while the others run (the first animator of a frame) joins in the next round.
std::vector<SceneSystem*> Scene::systems_snapshot() const {
    std::vector<SceneSystem*> out;
    out.reserve(systems_.size());
    for (const auto& [k, sys] : systems_) out.push_back(sys.get());
    return out;
}

void Scene::sort_systems() {
    // Stable, so systems of equal order keep their relative places.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a.second->order() < b.second->order(); });
}

// --- routines ---

void Scene::start_routine(Component& owner, Routine routine) {
    // The scene takes over the coroutine handle here and must destroy it. An empty routine is
    // ignored.
    Routine::Handle h = routine.release();
    if (!h) return;
    auto entry = std::make_unique<RoutineEntry>();
    entry->handle = h;
    entry->owner = &owner;
    entry->owner_life = owner.life_token();
    // Refers to the heap entry, not to a slot of the vector: the first step may start more
    // routines and make routines_ grow.
    RoutineEntry& e = *entry;
    routines_.push_back(std::move(entry));
    resume(e);
}

void Scene::resume(RoutineEntry& e) {
    e.running = true;
    e.last_frame = time_.frame_count();
    e.handle.resume();
    e.running = false;
    if (e.handle.done()) {
        // The promise has stored the exception; it is thrown again here only to get its text for
        // the log. It ends this routine and no other.
        if (e.handle.promise().error) {
            try {
                std::rethrow_exception(e.handle.promise().error);
            } catch (const std::exception& ex) {
                log_error(std::string("routine failed: ") + ex.what());
            } catch (...) {
                log_error("routine failed");
            }
        }
        e.finished = true;
        return;
    }
    const RoutineWait w = e.handle.promise().wait;
    e.kind = w.kind;
    const Time& t = time_;
    // The wait counts from the moment of suspension: at real time 10.0, a wait of 0.5 gives the
    // deadline 10.5. A frame wait needs none.
    e.deadline = w.kind == RoutineWait::Kind::real ? t.real_time() + w.seconds
               : w.kind == RoutineWait::Kind::game ? t.game_time() + w.seconds
                                                   : 0.0;
}

void Scene::stop_routines(Component& owner) {
    for (auto& e : routines_)
        if (e->owner == &owner) e->finished = true;  // destroyed after any running step returns
}

void Scene::resume_routines() {
    const Time& t = time_;
    constexpr double kSlack = 1e-6;  // frame times add up in float steps
    // Walks by index and rereads the size, since a resumed routine may append new ones.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.finished) continue;
        if (!e.owner_life->alive) {
            e.finished = true;
            continue;
        }
        // A routine already stepped in this frame waits for the next. One started during frame 7
        // has last_frame 7 and is skipped until the count is 8, so next_frame never resumes in the
        // frame it was called.
        if (e.last_frame >= t.frame_count()) continue;
        bool ready = false;
        switch (e.kind) {
            case RoutineWait::Kind::frame: ready = true; break;
            // With the slack, a clock at 0.4999995 meets a deadline of 0.5 instead of costing
            // another frame.
            case RoutineWait::Kind::real: ready = t.real_time() + kSlack >= e.deadline; break;
            case RoutineWait::Kind::game: ready = t.game_time() + kSlack >= e.deadline; break;
        }
        if (ready) resume(e);
    }
    // Entries go only after the loop, so its indexes hold. One that is still running is kept for a
    // later pass.
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) {
        if (!e->finished || e->running) return false;
        e->handle.destroy();
        return true;
    });
}

// --- loop ---

// Runs several times a frame: only the components still waiting for their start are looked at,
// and only after something may have made one of them ready (see start_pending). They keep
// creation order, and what a start creates joins the same pass.
void Scene::run_starts() {
    if (!starts_pending_) return;
    // Cleared before the loop, so a wake during some start sets it again and the next call looks
    // once more.
    starts_pending_ = false;
    bool any = false;
    for (std::size_t i = 0; i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i];
        // A component that is not ready stays in unstarted_ and is tried again in a later pass.
        if (c->started_ || !c->awoken_ || !c->active_and_enabled()) continue;
        c->started_ = true;
        any = true;
        // Into the loops' lists at its place in creation order (mostly their end).
        auto by_order = [](const Component* x, const Component* y) { return x->order_ < y->order_; };
        // If orders 3 and 9 are in the list, a component with order 5 that was activated late goes
        // between them.
        updating_.insert(std::upper_bound(updating_.begin(), updating_.end(), c, by_order), c);
        fixed_updating_.insert(std::upper_bound(fixed_updating_.begin(), fixed_updating_.end(), c, by_order), c);
        c->start();
    }
    if (any) std::erase_if(unstarted_, [](Component* c) { return c->started_; });
}

void Scene::fixed_step() {
    // What a fixed update adds waits for the next step.
    const std::size_t n = fixed_updating_.size();
    // Components flagged as having no fixed update are dropped after the loop; erasing inside it
    // would shift the ones not yet visited.
    bool idle = false;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = fixed_updating_[i];
        if (c->no_fixed_update_) {
            idle = true;
        } else if (c->active_and_enabled()) {
            c->fixed_update();
            idle = idle || c->no_fixed_update_;
        }
    }
    if (idle) std::erase_if(fixed_updating_, [](const Component* c) { return c->no_fixed_update_; });
    for (SceneSystem* sys : systems_snapshot()) sys->fixed_step();
}

void Scene::update() {
    // What an update adds waits for the next frame.
    const std::size_t n = updating_.size();
    bool idle = false;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updating_[i];
        if (c->no_update_) {
            idle = true;
        } else if (c->active_and_enabled()) {
            c->update();
            idle = idle || c->no_update_;
        }
    }
    if (idle) std::erase_if(updating_, [](const Component* c) { return c->no_update_; });
    // Routines resume after all component updates of the frame, and the systems' late updates then
    // see the results of both.
    resume_routines();
    for (SceneSystem* sys : systems_snapshot()) sys->late_update();
}

void Scene::destroy_later(SceneObject& obj, double seconds, bool real_time) {
    const Time& t = time_;
    // The deadline lies on the chosen clock: 2 seconds asked at game time 4 give 6. The weak
    // handle lets the timer lapse if the object goes earlier.
    timers_.push_back({Ref<SceneObject>(obj), (real_time ? t.real_time() : t.game_time()) + seconds, real_time});
}

void Scene::end_frame() {
    const Time& t = time_;
    // Timers come before the flush, so what they destroy can leave in the same frame.
    std::erase_if(timers_, [&](const Timer& tm) {
        SceneObject* o = tm.target.get();
        if (!o) return true;
        if ((tm.real_time ? t.real_time() : t.game_time()) + 1e-6 < tm.deadline) return false;
        o->destroy();
        return true;
    });
    flush_removals();
    for (SceneSystem* sys : systems_snapshot()) sys->end_frame();
}

void Scene::flush_removals() {
    // Most frames remove nothing: skip the sweep over every object then.
    if (!removals_pending_) return;
    // Removal hooks may remove more; go until nothing is pending.
    for (int guard = 0; guard < 64; ++guard) {
        // Collects the tops of doomed subtrees. An object whose parent is doomed as well is
        // skipped, because remove_now on the parent reaches it.
        std::vector<SceneObject*> doomed;
        for (auto& o : objects_)
            if (o->pending_destroy_ && (!o->parent_ || !o->parent_->pending_destroy_)) doomed.push_back(o.get());
        bool any_component = std::any_of(components_.begin(), components_.end(), [](Component* c) { return c->removed_; });
        if (doomed.empty() && !any_component) {
            removals_pending_ = false;
            return;
        }
        for (SceneObject* o : doomed) remove_now(*o);
        // Free the removed components of surviving objects.
        std::vector<Component*> gone;
        for (Component* c : components_)
            if (c->removed_) gone.push_back(c);
        if (!gone.empty()) {
            // The lists let go of the components before their hooks run and before the memory is
            // freed, so nothing reached from a hook meets a stale entry there.
            std::erase_if(components_, [](Component* c) { return c->removed_; });
            std::erase_if(unstarted_, [](Component* c) { return c->removed_; });
            std::erase_if(updating_, [](Component* c) { return c->removed_; });
            std::erase_if(fixed_updating_, [](Component* c) { return c->removed_; });
            for (auto& k : kinds_)
                if (k) std::erase_if(k->items, [](Component* c) { return c->removed_; });
            for (Component* c : gone) {
                // A component that was never woken gets no on_destroy, so the hook can rely on
                // awake having run.
                if (c->awoken_) c->on_destroy();
                auto& list = c->object_->components_;
                std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
            }
        }
        // remove_now clears scene_ on each object it has finished with; their memory is freed
        // here, once the round's hooks are over.
        std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->scene_ == nullptr; });
    }
    // Reached when hooks keep removing more in every round. removals_pending_ stays set, so the
    // next flush tries again.
    log_error("scene removal did not settle after 64 rounds");
}

void Scene::remove_now(SceneObject& obj) {
    // Children first, then the object itself; hooks see a whole tree until it goes.
    std::vector<SceneObject*> order;
    // Parents enter order before their children, so walking it backwards gives children first. A
    // root R with children A and B yields R, B, A, and the hooks run for A, B, R.
    std::vector<SceneObject*> stack{&obj};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (SceneObject* ch : o->children_) stack.push_back(ch);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        SceneObject* o = *it;
        // Systems hear of the object before its components' hooks run, while its components are
        // still in place.
        for (SceneSystem* sys : systems_snapshot()) sys->on_object_removed(*o);
        for (auto& c : o->components_) {
            if (c->removed_) continue;
            c->stop_all_routines();
            if (c->enable_called_) {
                // Cleared before the call, so on_disable runs once for each on_enable.
                c->enable_called_ = false;
                c->on_disable();
            }
        }
        // A second pass, so every on_disable of this object comes before its first on_destroy.
        for (auto& c : o->components_)
            if (c->awoken_ && !c->removed_) c->on_destroy();
    }
    if (obj.parent_) {
        // Only the top is unlinked, from a parent that may live on. Links inside the subtree can
        // stay, as all of it goes.
        auto& sib = obj.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &obj), sib.end());
        obj.parent_ = nullptr;
    }
    for (SceneObject* o : order) {
        for (auto& c : o->components_) {
            // From here every Ref to the component reads as empty. Each handle shares the Life
            // record, so it can still be asked after the component is freed.
            c->life_->alive = false;
            forget_component(c.get());
            pending_wake_.erase(std::remove(pending_wake_.begin(), pending_wake_.end(), c.get()), pending_wake_.end());
        }
        o->life_->alive = false;
        o->scene_ = nullptr;  // marks it for the sweep in flush_removals
    }
}

}  // namespace ew
