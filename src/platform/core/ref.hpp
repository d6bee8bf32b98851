#pragma once
#include <memory>
#include <type_traits>

namespace ew {

namespace detail {
// Shared by an object or component and every handle to it; cleared when the owner goes.
struct Life {
    bool alive = true;
};
}  // namespace detail

// A weak handle to a scene object or a component. It reads as empty once its target has been
// removed, so a reference kept across frames can never dangle.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    Ref(T& target) { reset(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : life_(other.life()), ptr_(other.raw()) {}

    void reset(T* target = nullptr) {
        ptr_ = target;
        life_ = target ? target->life_token() : nullptr;
    }
    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    const std::shared_ptr<detail::Life>& life() const { return life_; }
    T* raw() const { return ptr_; }

private:
    std::shared_ptr<detail::Life> life_;
    T* ptr_ = nullptr;
};

}  // namespace ew
