#pragma once
#include "platform/physics/collider.hpp"

namespace ew {

// An axis-aligned box in the object's own coordinates (turned and scaled with it).
class BoxCollider : public Collider {
public:
    // Width and height in the object's units. Sizes under 0.01 are raised to 0.01.
    explicit BoxCollider(Vec2 size = {1.0f, 1.0f}, Vec2 offset = {}) : Collider(Shape::box) {
        size_ = size;
        set_offset(offset);
    }
    Vec2 size() const { return size_; }
    void set_size(Vec2 size);

    const char* kind() const override { return "box_collider"; }
};

}  // namespace ew
