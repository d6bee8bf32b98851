#pragma once
// The not-enough-gold table's close label, from the start-scene texts each time it opens.
#include "localisation/Start_sc_lang.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/controls.hpp"

class No_money_tbl_txt : public ew::Component {
public:
    ew::Ref<Start_sc_lang> lang;
    ew::Ref<ew::Label> close_btn;

    void on_enable() override;
    const char* kind() const override { return "No_money_tbl_txt"; }
};
