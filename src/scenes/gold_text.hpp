#pragma once
// The floating gold text of both scenes: a label that shows a gold change with its sign, rises
// and goes after two seconds (Float_gold). Instanced under a spawn point on a canvas.
#include "platform/core/scene.hpp"

namespace scenes {

ew::Template gold_text_template(float font_size);

}  // namespace scenes
