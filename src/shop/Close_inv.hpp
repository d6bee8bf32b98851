#pragma once
// The shop's close button: hides the shop and leaves the sword table as the one shown next time.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

class Close_inv : public ew::Component {
public:
    ew::Ref<ew::SceneObject> inventory;  // the whole shop screen
    ew::Ref<ew::SceneObject> swords, helmets, daggers, armor;

    void Close();
    const char* kind() const override { return "Close_inv"; }
};
