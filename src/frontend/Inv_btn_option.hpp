#pragma once
// The options' setting that swaps the battle screen's two block buttons. Its own toggle shows
// what the block-button file holds when the scene starts; a change rewrites the file.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/controls.hpp"

class Inv_btn_option : public ew::Component {
public:
    // Writes the choice; when the file cannot be written the toggle goes back to what it holds.
    void Set_invert(bool invert);

    void start() override;
    const char* kind() const override { return "Inv_btn_option"; }
    void dump(ew::DumpWriter& out) const override;

private:
    void show_file_state();
    ew::Ref<ew::Toggle> toggle;  // the toggle on this object
};
