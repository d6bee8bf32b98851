#pragma once
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/tint.hpp"
#include "platform/render/sprite.hpp"

namespace ew {

// Draws a sprite at its object's world transform. The picture is centred on the object and is
// (viewBox size / 100) world units large unless `size` is set; a negative x scale mirrors it.
class SpriteSlot : public Component, public Tinted {
public:
    static constexpr float kViewBoxPerUnit = 100.0f;  // a picture's own size: viewBox / this
    Sprite sprite;
    Color color{1, 1, 1, 1};
    bool flip_x = false;
    bool flip_y = false;
    int sorting_order = 0;      // higher draws later (on top)
    Vec2 size{0, 0};            // world units; {0, 0}: the picture's own size
    Vec2 offset{0, 0};          // local offset of the picture's centre

    Color& tint() override { return color; }
    const char* kind() const override { return "SpriteSlot"; }
    void dump(DumpWriter& out) const override;
};

}  // namespace ew
