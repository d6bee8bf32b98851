/*
 * Places scene objects in the world and keeps their tree, activity flags and component lists
 * consistent. World values are computed on demand by walking up the parent links, so moving a
 * parent needs no update of its children. Activity is instead cached per object: set_active and
 * set_parent first refresh the cached flags down the tree, and only then run the hooks through
 * propagate_activation. Switching on is handed to the scene as one list, while switching off is
 * done here. Removal only marks things and notifies the scene.
 */
#include "platform/core/scene_object.hpp"

#include <algorithm>

#include "platform/core/lookup.hpp"
#include "platform/core/scene.hpp"

namespace ew {

// --- Transform ---

Affine Transform::world_matrix() const {
    Affine m = local_matrix();
    // Each parent multiplies from the left: for root/arm/hand the result is root * arm * hand, so
    // a point passes through the hand's matrix first.
    for (SceneObject* p = owner_->parent(); p; p = p->parent()) m = p->transform.local_matrix() * m;
    return m;
}

static Affine parent_matrix(const SceneObject& o) {
    return o.parent() ? o.parent()->transform.world_matrix() : Affine{};
}

void Transform::set_position(Vec2 world) {
    local_position = parent_matrix(*owner_).inverse().apply(world);
}

float Transform::rotation() const {
    return decompose(world_matrix()).rotation;
}

void Transform::set_rotation(float world_degrees) {
    const float current = rotation();
    // Under a mirrored parent a positive local turn shows as a negative world turn.
    const float sign = parent_matrix(*owner_).determinant() < 0 ? -1.0f : 1.0f;
    // Turns by the difference, so no parent angle has to be extracted: going from 30 to 90 adds 60
    // to the local angle, or -60 under a mirrored parent.
    local_rotation += sign * (world_degrees - current);
}

Vec2 Transform::lossy_scale() const {
    Vec2 s = local_scale;
    for (SceneObject* p = owner_->parent(); p; p = p->parent()) {
        s.x *= p->transform.local_scale.x;
        s.y *= p->transform.local_scale.y;
    }
    return s;
}

// --- SceneObject ---

SceneObject::SceneObject(Scene& scene, std::string name_) : name(std::move(name_)), scene_(&scene) {
    transform.owner_ = this;
}

// The token is shared and can outlive the object, so a holder can still read that the object is
// gone.
SceneObject::~SceneObject() { life_->alive = false; }

void SceneObject::refresh_hierarchy() {
    const bool now = active_self_ && (!parent_ || parent_->active_hier_);
    if (now == active_hier_) return;  // the children follow this flag only
    active_hier_ = now;
    if (now && scene_) scene_->start_pending();
    for (SceneObject* ch : children_) ch->refresh_hierarchy();
}

void SceneObject::set_active(bool on) {
    if (active_self_ == on) return;
    const bool was = active_in_hierarchy();
    active_self_ = on;
    refresh_hierarchy();
    const bool now = active_in_hierarchy();
    // An object switched on below an inactive parent keeps its hierarchy flag, so no hooks run
    // until the parent is switched on.
    if (was != now) propagate_activation(now);
}

void SceneObject::propagate_activation(bool becoming_active) {
    if (becoming_active) {
        // Gathers the whole subtree first, parents before children, so the scene's passes run over
        // one complete list.
        std::vector<Component*> comps;
        collect_for_activation(comps);
        scene_->activate(comps);
        return;
    }
    // Snapshot: a hook may add components or children.
    std::vector<Component*> comps;
    for (auto& c : components_) comps.push_back(c.get());
    for (Component* c : comps) {
        if (c->removed_) continue;
        c->stop_all_routines();
        if (c->enable_called_) {
            // Cleared before the hook, so a nested switch-off from inside on_disable does not call
            // it again.
            c->enable_called_ = false;
            c->on_disable();
        }
    }
    const std::vector<SceneObject*> kids = children_;
    for (SceneObject* ch : kids)
        if (ch->active_self_) ch->propagate_activation(false);
}

void SceneObject::collect_for_activation(std::vector<Component*>& out) const {
    for (auto& c : components_)
        if (!c->removed_ && !c->wake_deferred_) out.push_back(c.get());  // an open build wakes the deferred
    for (SceneObject* ch : children_)
        if (ch->active_self_) ch->collect_for_activation(out);
}

void SceneObject::set_parent(SceneObject* new_parent, bool keep_world) {
    if (new_parent == parent_) return;
    // A cycle would make the walks up the parent chain endless.
    if (new_parent && (new_parent == this || new_parent->is_descendant_of(*this))) return;
    const bool was_active = active_in_hierarchy();
    // Taken before relinking, because the old parent chain defines it.
    const Affine world = transform.world_matrix();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = new_parent;
    if (parent_) parent_->children_.push_back(this);
    refresh_hierarchy();
    if (keep_world) {
        // Solves parent * local = world: with a plain parent at (10, 0), an object at (12, 5) gets
        // the local position (2, 5).
        const Decomposed d = decompose(parent_matrix(*this).inverse() * world);
        transform.local_position = d.position;
        transform.local_rotation = d.rotation;
        transform.local_scale = d.scale;
    }
    const bool now_active = active_in_hierarchy();
    // Hooks come last, so they see the new parent and the final placement.
    if (was_active != now_active) propagate_activation(now_active);
}

SceneObject* SceneObject::find_child(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (SceneObject* ch : children_) {
        if (ch->name == head) {
            if (slash == std::string_view::npos) return ch;
            // Without a match below this child, the search goes on to a sibling of the same name.
            if (SceneObject* deeper = ch->find_child(path.substr(slash + 1))) return deeper;
        }
    }
    // Only a single name may be found deeper, after the direct children: "a/b" needs a direct
    // child "a", but "b" may lie anywhere below it.
    if (slash == std::string_view::npos)
        for (SceneObject* ch : children_)
            if (SceneObject* deeper = ch->find_child(path)) return deeper;
    return nullptr;
}

std::string SceneObject::path() const {
    return parent_ ? parent_->path() + "/" + name : name;
}

bool SceneObject::is_descendant_of(const SceneObject& other) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

void SceneObject::attach(std::unique_ptr<Component> c) {
    // Set before the scene is told, as the component reaches its scene through this pointer.
    c->object_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    scene_->component_attached(ref);
}

void SceneObject::missing_component(const std::type_info& type) const {
    scene_data_fault("the scene object \"" + path() + "\" has no " + type_name(type));
}

void SceneObject::remove_component(Component& c) {
    if (c.object_ != this || c.removed_) return;
    c.stop_all_routines();
    if (c.enable_called_) {
        c.enable_called_ = false;
        c.on_disable();
    }
    // Set after on_disable, so that hook can still find the component through try_get. The
    // component itself stays in the list here.
    c.removed_ = true;
    scene_->component_removed(c);
}

void SceneObject::destroy() {
    pending_destroy_ = true;
    if (scene_) scene_->removal_pending();
}

void SceneObject::destroy_after(double seconds, bool real_time) {
    scene_->destroy_later(*this, seconds, real_time);
}

}  // namespace ew
