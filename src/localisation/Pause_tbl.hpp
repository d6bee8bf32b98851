#pragma once
// The pause table's title and button labels, from the battle texts each time the table opens.
#include "localisation/Text_manager.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/controls.hpp"

class Pause_tbl : public ew::Component {
public:
    ew::Ref<Text_manager> lang;
    ew::Ref<ew::Label> close_btn;
    ew::Ref<ew::Label> to_menu_btn;
    ew::Ref<ew::Label> title;

    void on_enable() override;
    const char* kind() const override { return "Pause_tbl"; }
};
