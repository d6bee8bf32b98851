#pragma once
// The battle's tables: the pause table opens from its button, Escape or pad Start and stops
// the game; closing it (its buttons, the cross, Escape) resumes. Says in the dump which table
// is open.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace ew {
class Panel;
}
class Scene_manager;

class Battle_panels : public ew::Component {
public:
    ew::Ref<Scene_manager> manager;
    ew::Ref<ew::Panel> pause_tbl;
    ew::Ref<ew::SceneObject> win_tbl;
    ew::Ref<ew::SceneObject> tutorial_tables;

    void Open_pause();
    void Close_pause();
    // "pause", "win", "tutorial" or "none".
    const char* open_panel() const;

    void awake() override;
    void update() override;
    const char* kind() const override { return "Battle_panels"; }
    void dump(ew::DumpWriter& out) const override;
};
