#pragma once
// The player's gold on the shop screen, kept up to date every frame it is shown.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/controls.hpp"

class transfer_items;

class Shop_gold : public ew::Component {
public:
    ew::Ref<transfer_items> trans_scr;
    ew::Ref<ew::Label> gold_show;

    void update() override;
    const char* kind() const override { return "Shop_gold"; }
};
