#pragma once
// World things drawn somewhere else than through the main camera, and text in the world.
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/tint.hpp"

namespace ew {

class Renderer;
class Scene;
class SceneObject;

// The root of a world subtree that the main camera leaves out: it is seen only through a
// StageView in the interface (the shop's figure in its equipment, a dialog's enemies). Put it
// where the battle's physics cannot meet it.
class Stage : public Component {
public:
    const char* kind() const override { return "Stage"; }
};

// Text at its object's world position, drawn with the sprites in sorting order (a fighter's
// name, floating gold). Always upright: the object's rotation moves it but does not turn it;
// the y scale sizes it. `font_size` is the letters' height in world units.
class TextSlot : public Component, public Tinted {
public:
    std::string text;
    float font_size = 0.5f;
    Color color{1, 1, 1, 1};
    bool bold = false;
    int sorting_order = 0;
    Color& tint() override { return color; }
    const char* kind() const override { return "TextSlot"; }
    void dump(DumpWriter& out) const override;
};

// Draws the world's sprites and texts through `view` (world units to window pixels):
// under `root` only when it is given, else everything outside a Stage.
void draw_world(Renderer& r, Scene& scene, const Affine& view, const SceneObject* root = nullptr);

}  // namespace ew
