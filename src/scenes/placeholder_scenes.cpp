// The game's scenes by index, and the extra scenes by name.
#include "autoplay/Autoplay_bot.hpp"
#include "platform/app/app.hpp"
#include "platform/core/scene.hpp"
#include "scenes/scenes.hpp"

namespace scenes {

using ew::App;
using ew::Scene;

void register_all(App& app) {
    app.register_scene(0, {"start", build_start_scene, {}});
    app.register_scene(1, battle_scene());
    register_contact_sheet(app);
    register_gallery(app);
    app.register_named_scene("duel", duel_scene());
    autoplay::register_script_command();
}

}  // namespace scenes
