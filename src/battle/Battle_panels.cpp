#include "battle/Battle_panels.hpp"

#include "battle/Scene_manager.hpp"
#include "platform/app/app.hpp"
#include "platform/core/dump.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/controls.hpp"

namespace {
bool shown(const ew::Ref<ew::SceneObject>& o) { return o && o->active_self(); }
}  // namespace

void Battle_panels::awake() {
    // However the table closes (its buttons, the cross, Escape), the game runs on.
    if (pause_tbl) pause_tbl->on_close.add(*this, [this] {
        if (manager) manager->Set_time(1);
    });
}

void Battle_panels::Open_pause() {
    if (!pause_tbl || pause_tbl->object().active_self() || shown(win_tbl)) return;
    pause_tbl->object().set_active(true);
    if (manager) manager->Set_time(0);
}

void Battle_panels::Close_pause() {
    if (pause_tbl && pause_tbl->object().active_self()) pause_tbl->close();
}

void Battle_panels::update() {
    // An Escape that closed a table was taken by the interface; this one opens the pause.
    if (app().input().key_down("escape")) Open_pause();
}

const char* Battle_panels::open_panel() const {
    if (pause_tbl && pause_tbl->object().active_self()) return "pause";
    if (shown(win_tbl)) return "win";
    if (tutorial_tables && tutorial_tables->active_in_hierarchy()) return "tutorial";
    return "none";
}

void Battle_panels::dump(ew::DumpWriter& out) const { out.field("open_panel", open_panel()); }
