#pragma once
// Greys out the throw button while no dagger is ready.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace ew {
class Image;
}
class Player_input;

class Dagger_btn_transp : public ew::Component {
public:
    ew::Ref<ew::Image> btn_img;  // the throw button's picture
    ew::Ref<Player_input> player_scr;
    ew::Color filled{1, 1, 1, 1};
    ew::Color transp{1, 1, 1, 0.5f};  // the same picture at half opacity

    void update() override;
    const char* kind() const override { return "Dagger_btn_transp"; }
};
