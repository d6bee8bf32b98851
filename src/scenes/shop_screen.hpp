#pragma once
// The start scene's shop: four tabs of item cards, the figure wearing the equipped items, the
// help tables and the no-money table.
namespace ew {
class AudioSource;
class Label;
class SceneObject;
}  // namespace ew

namespace scenes {

struct ShopScreen {
    ew::SceneObject& screen;  // hidden until the main menu opens it
    ew::Label& title;
};

// Builds the shop under `canvas` and puts its catalogue on `logic`, which must carry the
// start-scene texts and the cross-scene state. Every button plays `click`.
ShopScreen build_shop_screen(ew::SceneObject& canvas, ew::SceneObject& logic, ew::AudioSource& click);

// Where the floating gold text of a purchase starts: just under the shop's gold display, built
// in `overlay`, a layer over every table that covers the canvas as the shop does.
ew::SceneObject& build_shop_gold_spot(ew::SceneObject& overlay);

}  // namespace scenes
