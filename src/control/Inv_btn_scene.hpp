#pragma once
// Swaps the places of the two block buttons when the player asked for it in "params.xml" of
// the data folder: any element "btn_inv" with value "True" (the last one read decides).
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

class Inv_btn_scene : public ew::Component {
public:
    ew::Ref<ew::SceneObject> upper_block;
    ew::Ref<ew::SceneObject> lower_block;

    void start() override;
    bool inverted() const { return invert; }
    const char* kind() const override { return "Inv_btn_scene"; }

private:
    void Swap_buttons();

    std::string path;
    bool invert = false;
};
