/*
 * Makes a template that builds one label filling its parent; the font size is captured by value,
 * so the template stays usable after the call returns.
 */
#include "scenes/gold_text.hpp"

#include "battle/float_gold.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/ui_kit.hpp"

namespace scenes {

ew::Template gold_text_template(float font_size) {
    return [font_size](ew::Scene& s, ew::SceneObject* parent) -> ew::SceneObject& {
        ew::SceneObject& root = s.create("gold_text", parent);
        root.add<ew::UiRect>().stretch({0, 0}, {1, 1});
        ew::Label& label = root.add<ew::Label>();
        label.font_size = font_size;
        label.bold = true;
        label.align = ew::TextAlign::left;
        // Read at each instancing, not when the template is made.
        label.color = ew::ui::theme().accent;
        root.add<Float_gold>();
        return root;
    };
}

}  // namespace scenes
