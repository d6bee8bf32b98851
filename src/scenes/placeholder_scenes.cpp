// Stand-in scenes that exercise the loop until the menu and the battle exist.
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

// Start: Enter, space or the button loads the battle in the background.
class Placeholder_menu : public Component {
public:
    Ref<Label> status;
    const char* kind() const override { return "Placeholder_menu"; }
    void Load() {
        if (load_) return;
        load_ = app().load_scene_async(1);
        log_info("loading the battle");
    }
    void update() override {
        if (app().input().key_down("return") || app().input().key_down("space")) Load();
        if (load_ && status) status->text = "Loading " + std::to_string(static_cast<int>(load_->progress * 100)) + "%";
    }
    void dump(DumpWriter& out) const override { out.field("loading", load_ ? load_->progress : 0.0f); }

private:
    std::shared_ptr<SceneLoad> load_;
};

void build_start(Scene& s) {
    auto& menu = s.create("Logic").add<Placeholder_menu>();
    s.create("Camera").add<Camera>().background = {0.08f, 0.09f, 0.12f, 1};
    SceneObject& canvas = s.create("Canvas");
    canvas.add<Canvas>();
    SceneObject& logo = s.create("Logo", &canvas);
    logo.add<UiRect>().place({0.5f, 0.62f}, {0.5f, 0.5f}, {1200, 300});
    auto& img = logo.add<Image>();
    img.sprite = {"sprites/ui/logo.svg"};
    img.preserve_aspect = true;
    SceneObject& fight = s.create("Fight", &canvas);
    fight.add<UiRect>().place({0.5f, 0.3f}, {0.5f, 0.5f}, {420, 130});
    fight.add<Image>().sprite = {"sprites/ui/button.svg"};
    fight.add<Button>().on_click.add([&menu] { menu.Load(); });
    SceneObject& text = s.create("Label", &fight);
    text.add<UiRect>().stretch({0, 0}, {1, 1});
    auto& label = text.add<Label>();
    label.text = "Fight";
    label.font_size = 56;
    label.bold = true;
    SceneObject& status = s.create("Status", &canvas);
    status.add<UiRect>().place({0.5f, 0.14f}, {0.5f, 0.5f}, {900, 80});
    auto& hint = status.add<Label>();
    hint.text = "Press Enter to fight";
    hint.color = {0.85f, 0.8f, 0.65f, 1};
    menu.status = &hint;
}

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
    app.register_scene(0, {"start", build_start, {}});
    app.register_scene(1, {"battle", [](Scene& s) { s.create("Logic").add<Placeholder_battle>(); }, {}});
    register_contact_sheet(app);
    register_gallery(app);
    app.register_named_scene("duel", {"duel", [](Scene& s) { void build_duel(Scene&); build_duel(s); }, {}});
}

}  // namespace scenes
