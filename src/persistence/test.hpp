#pragma once
// Debug helper: clears settings-store keys on request. Nothing in the game calls it; a scene
// may bind its operations to buttons while testing.
#include "platform/core/component.hpp"

class test : public ew::Component {
public:
    // Forgets the one-time notice (and the unused "rate" key), so the notice shows again.
    void Delete_key();
    // Wipes the whole settings store: gold, volumes, purchases, language, everything.
    void DeleteAllKeys();

    const char* kind() const override { return "test"; }
};
