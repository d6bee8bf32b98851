#pragma once
#include "platform/physics/collider.hpp"

namespace ew {

// A circle in the object's own coordinates; a non-uniform scale uses its larger axis.
class CircleCollider : public Collider {
public:
    // Radius in the object's units. Radii under 0.005 are raised to 0.005.
    explicit CircleCollider(float radius = 0.5f, Vec2 offset = {}) : Collider(Shape::circle) {
        radius_ = radius;
        set_offset(offset);
    }
    float radius() const { return radius_; }
    void set_radius(float radius);

    const char* kind() const override { return "circle_collider"; }
};

}  // namespace ew
