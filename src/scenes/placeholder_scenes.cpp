// Stand-in scenes that exercise the loop until the menu and the battle exist.
#include <memory>

#include "platform/app/app.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "scenes/scenes.hpp"

namespace {

using namespace ew;

// Start: Enter or space loads the battle in the background.
class Placeholder_menu : public Component {
public:
    const char* kind() const override { return "Placeholder_menu"; }
    void update() override {
        if (!load_ && (app().input().key_down("return") || app().input().key_down("space"))) {
            load_ = app().load_scene_async(1);
            log_info("loading the battle");
        }
    }
    void dump(DumpWriter& out) const override { out.field("loading", load_ ? load_->progress : 0.0f); }

private:
    std::shared_ptr<SceneLoad> load_;
};

// Battle: back to the start after three seconds of real time.
class Placeholder_battle : public Component {
public:
    const char* kind() const override { return "Placeholder_battle"; }
    void start() override { start_routine(back_to_menu()); }
    Routine back_to_menu() {
        co_await wait_real(3.0);
        app().load_scene(0);
    }
};

}  // namespace

namespace scenes {

void register_all(App& app) {
    app.register_scene(0, {"start", [](Scene& s) { s.create("Logic").add<Placeholder_menu>(); }, {}});
    app.register_scene(1, {"battle", [](Scene& s) { s.create("Logic").add<Placeholder_battle>(); }, {}});
    register_contact_sheet(app);
    register_gallery(app);
}

}  // namespace scenes
