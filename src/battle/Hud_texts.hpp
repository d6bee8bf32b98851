#pragma once
// The battle screen's captions that the battle texts do not carry (the counters' and the win
// table's), from the same language file. A caption keeps the scene's text when the file has none.
#include <span>

#include "localisation/lang_file.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace ew {
class Label;
}

class Hud_texts : public ew::Component {
public:
    ew::Ref<ew::Label> enemies_caption;  // from "enemies_left"
    ew::Ref<ew::Label> score_caption;    // from "score"
    ew::Ref<ew::Label> bonus_caption;    // from "reward", as in the set-up dialog
    ew::Ref<ew::Label> again_caption;    // from "play_again"

    void awake() override;
    const char* kind() const override { return "Hud_texts"; }

    // The keys in the order they are tried.
    static std::span<const lang_file::Target<Hud_texts>> keys();
};
