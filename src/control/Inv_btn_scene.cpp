#include "control/Inv_btn_scene.hpp"

#include <optional>
#include <utility>

#include "persistence/number_text.hpp"
#include "platform/app/app.hpp"
#include "platform/core/files.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/xml.hpp"
#include "platform/ui/controls.hpp"

namespace {
constexpr const char* kFile = "params.xml";
}

void Inv_btn_scene::start() {
    Read_params();
    if (invert) Swap_buttons();
}

// Never written by the game; a file that is not well-formed XML changes nothing.
void Inv_btn_scene::Read_params() {
    const ew::DataFolder& data = app().data();
    path = data.path_of(kFile);
    if (!data.exists(kFile)) return;
    const std::optional<std::string> text = data.read_text(kFile);
    if (!text) return;
    const std::optional<ew::xml::Element> doc = ew::xml::parse(*text);
    if (!doc) return;
    bool value = invert;
    ew::xml::walk(*doc, [&value](const ew::xml::Element& e) {
        if (e.name != "btn_inv") return;
        const std::optional<std::string> attr = e.attribute("value");
        if (!attr) {
            value = false;
            return;
        }
        if (std::optional<bool> b = number_text::parse_bool(*attr))
            value = *b;
        else
            ew::debug_log("Load Error");
    });
    invert = value;
}

// A UiRect's position is measured from its anchor, so the two buttons trade whole rectangles:
// anchors, pivot, size and offset.
void Inv_btn_scene::Swap_buttons() {
    if (!upper_block || !lower_block) return;
    auto* up = upper_block->try_get<ew::UiRect>();
    auto* low = lower_block->try_get<ew::UiRect>();
    if (!up || !low) return;
    std::swap(up->anchor_min, low->anchor_min);
    std::swap(up->anchor_max, low->anchor_max);
    std::swap(up->pivot, low->pivot);
    std::swap(up->size, low->size);
    std::swap(upper_block->transform.local_position, lower_block->transform.local_position);
}
