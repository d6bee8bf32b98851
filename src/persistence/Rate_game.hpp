#pragma once
// The rating prompt: shown at most once per run, at the first start of the start scene, once
// enough enemies have been defeated; its three answers rate, postpone or decline for good.
// Sits on the same object as a Time_saver.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

class Time_saver;

class Rate_game : public ew::Component {
public:
    static constexpr int kLaterLimit = 30;  // enemies to defeat before asking again

    static bool rated;        // the prompt has been dealt with in this run
    static bool second_load;  // the component has started once in this run

    ew::Ref<ew::SceneObject> rate_tbl;  // the prompt's table

    // The three answers.
    void Rate();
    void Later();
    void Never();
    // Shows the table when the count has reached the limit; considered once per run.
    void Check_rate();

    void start() override;
    const char* kind() const override { return "Rate_game"; }
    void dump(ew::DumpWriter& out) const override;

    static void reset_statics();

private:
    void hide_table();
    ew::Ref<Time_saver> time_cont;
};
