#pragma once
// The one-time notice: shown at the first call in an installation, never again. Sits on the
// notice table's own object, whose labels the start-scene texts fill.
#include "platform/core/component.hpp"

class warning_tbl : public ew::Component {
public:
    void Show_table();
    const char* kind() const override { return "warning_tbl"; }
    void dump(ew::DumpWriter& out) const override;
};
