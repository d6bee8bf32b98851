#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace ew {

class SceneObject;

// Local placement relative to the parent; world values are derived through the parents.
class Transform {
public:
    Vec2 local_position;
    float local_rotation = 0.0f;  // degrees about z, counter-clockwise
    Vec2 local_scale{1.0f, 1.0f};

    // Made again only when a local value changed since the last call (most parts of a rig keep
    // theirs for many steps), to the bit: the same values give the same matrix.
    Affine local_matrix() const {
        const LocalValues now{local_position, local_rotation, local_scale};
        if (!local_memo_valid_ || std::memcmp(&now, &local_memo_in_, sizeof now) != 0) {
            local_memo_in_ = now;
            local_memo_ = Affine::trs(local_position, local_rotation, local_scale);
            local_memo_valid_ = true;
        }
        return local_memo_;
    }
    Affine world_matrix() const;

    Vec2 position() const { return world_matrix().translation(); }
    void set_position(Vec2 world);
    float rotation() const;
    void set_rotation(float world_degrees);
    // World scale as the product of the local scales up the chain (exact without shear).
    Vec2 lossy_scale() const;

    Vec2 transform_point(Vec2 local) const { return world_matrix().apply(local); }
    Vec2 inverse_transform_point(Vec2 world) const { return world_matrix().inverse().apply(world); }

    SceneObject& object() const { return *owner_; }

    // The world matrix as one pass that places many objects made it, while no transform changes
    // (the physics step's placing): the parts of a rig share most of their chain, so each
    // matrix is made once from its parent's. `pass` numbers are never reused.
    struct PassMemo {
        std::uint64_t pass = 0;
        Affine world;
    };
    mutable PassMemo pass_memo;

private:
    friend class SceneObject;
    SceneObject* owner_ = nullptr;
    struct LocalValues {
        Vec2 position;
        float rotation;
        Vec2 scale;
    };
    mutable LocalValues local_memo_in_{};
    mutable Affine local_memo_;
    mutable bool local_memo_valid_ = false;
};

// A node of a scene: name, tag, active flag, parent and children, transform and components.
// Objects are owned by their scene; hold them across frames through Ref<SceneObject>.
class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    std::string tag;
    Transform transform;

    Scene& scene() const { return *scene_; }

    // --- activity ---
    bool active_self() const { return active_self_; }
    // Active itself and every parent up the chain (kept up to date, not walked).
    bool active_in_hierarchy() const { return active_hier_; }
    void set_active(bool on);

    // --- hierarchy ---
    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Keeps the world placement unless keep_world is false (then the local values stay).
    void set_parent(SceneObject* new_parent, bool keep_world = true);
    // A direct or deeper child by name or by a path "a/b/c", active or not.
    SceneObject* find_child(std::string_view name_or_path) const;
    // "Root/child/grandchild".
    std::string path() const;
    bool is_descendant_of(const SceneObject& other) const;

    // --- components ---
    template <class T, class... Args>
    T& add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    // The first component of type T (or derived from it), or null.
    template <class T>
    T* try_get() const {
        for (auto& c : components_)
            if (!c->removed_)
                if (auto* t = as<T>(c.get())) return t;
        return nullptr;
    }
    // Like try_get, for components the scene data guarantees: a missing one is a scene-data fault
    // that ends the run (see lookup.hpp).
    template <class T>
    T& get() const {
        T* t = try_get<T>();
        if (!t) missing_component(typeid(T));
        return *t;
    }
    template <class T>
    T* try_get_in_children() const {
        if (auto* t = try_get<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->try_get_in_children<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_all() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->removed_)
                if (auto* t = as<T>(c.get())) out.push_back(t);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Removal at the end of the frame; the component is disabled and hidden from try_get now.
    void remove_component(Component& c);

    // --- removal ---
    // Removes this object and its children at the end of the frame.
    void destroy();
    // Removes it after the given seconds of real time (game time if real_time is false).
    void destroy_after(double seconds, bool real_time = true);
    bool pending_destroy() const { return pending_destroy_; }

    const std::shared_ptr<detail::Life>& life_token() const { return life_; }

private:
    friend class Scene;
    friend class Component;
    // A kind nothing derives from is told by its type alone, far cheaper than a cast that
    // searches the class tree (lookups of a missing component run every step).
    template <class T>
    static T* as(Component* c) {
        if constexpr (std::is_final_v<T>)
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }
    void attach(std::unique_ptr<Component> c);
    [[noreturn]] void missing_component(const std::type_info& type) const;
    void propagate_activation(bool becoming_active);
    // Sets active_hier_ from the parent's, and so on down while it changes.
    void refresh_hierarchy();
    void collect_for_activation(std::vector<Component*>& out) const;

    Scene* scene_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<detail::Life> life_ = std::make_shared<detail::Life>();
    bool active_self_ = true;
    bool active_hier_ = true;
    bool pending_destroy_ = false;
};

inline Scene& Component::scene() const { return object_->scene(); }

}  // namespace ew
