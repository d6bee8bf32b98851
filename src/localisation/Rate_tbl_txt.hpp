#pragma once
// The rating prompt's labels, from the start-scene texts each time the table opens.
#include "localisation/Start_sc_lang.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/controls.hpp"

class Rate_tbl_txt : public ew::Component {
public:
    ew::Ref<Start_sc_lang> lang;
    ew::Ref<ew::Label> rate_btn;
    ew::Ref<ew::Label> never_btn;
    ew::Ref<ew::Label> later_btn;
    ew::Ref<ew::Label> rate_offer;

    void on_enable() override;
    const char* kind() const override { return "Rate_tbl_txt"; }
};
