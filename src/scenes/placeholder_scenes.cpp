// Stand-in scenes that exercise the loop until the battle exists.
#include <memory>

#include "platform/app/app.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/controls.hpp"
#include "scenes/scenes.hpp"

namespace {

using namespace ew;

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
    app.register_scene(0, {"start", build_start_scene, {}});
    app.register_scene(1, {"battle", [](Scene& s) { s.create("Logic").add<Placeholder_battle>(); }, {}});
    register_contact_sheet(app);
    register_gallery(app);
    app.register_named_scene("duel", {"duel", [](Scene& s) { void build_duel(Scene&); build_duel(s); }, {}});
}

}  // namespace scenes
