#pragma once
// Starts the platform's analytics service when its scene starts. Nothing else depends on it.
#include "platform/core/component.hpp"

class Analytics_start : public ew::Component {
public:
    void start() override;
    const char* kind() const override { return "Analytics_start"; }

private:
    // The check runs in the background; its answer is taken up here, on the main thread.
    ew::Routine Await_dependencies();
};
