#pragma once
// The battle screen's captions that the battle texts do not carry (the counters' and the win
// table's), from the same language file: "enemies", "cur_score", "reward", "to_battle".
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace ew {
class Label;
}

class Hud_texts : public ew::Component {
public:
    ew::Ref<ew::Label> enemies_caption;
    ew::Ref<ew::Label> score_caption;
    ew::Ref<ew::Label> bonus_caption;
    ew::Ref<ew::Label> again_caption;

    void awake() override;
    const char* kind() const override { return "Hud_texts"; }
};
