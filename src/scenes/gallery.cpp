// Every element of the UI kit and a few world sprites on one screen, so a screenshot shows how
// they look and a script can work them (`edgewise --scene gallery`): the keyboard / pad focus
// mark starts on Play, a fighter stands in a panel, and Help opens a modal table over the rest
// (while it is open the focus stays in it).
#include <string>

#include "combat/Player_contr.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/clip.hpp"
#include "platform/app/app.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/sprite_slot.hpp"
#include "platform/render/stage.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/ui_kit.hpp"
#include "platform/ui/ui_system.hpp"
#include "scenes/fighter_template.hpp"
#include "scenes/scenes.hpp"

namespace {

using namespace ew;

// Counts what the controls report, and shows the last event on the status line.
class Gallery_log : public Component {
public:
    Ref<SceneObject> status;
    int clicks = 0, presses = 0, releases = 0, toggles = 0, slides = 0, selections = 0;
    std::string last;

    void note(const std::string& what) {
        last = what;
        if (SceneObject* s = status.get())
            if (Label* l = s->try_get<Label>()) l->text = what;
    }
    const char* kind() const override { return "Gallery_log"; }
    void dump(DumpWriter& out) const override {
        out.field("clicks", clicks);
        out.field("presses", presses);
        out.field("releases", releases);
        out.field("toggles", toggles);
        out.field("slides", slides);
        out.field("selections", selections);
        out.field("last", last);
    }
};

// Spins its object, so the world part of the picture shows rotation (paused at time scale 0).
class Gallery_spin : public Component {
public:
    float degrees_per_second = 45;
    void update() override { object().transform.local_rotation += degrees_per_second * scene().time().delta(); }
    const char* kind() const override { return "Gallery_spin"; }
};

// A fighter that only stands: the figure in the gallery's panel.
class Gallery_figure : public Player_contr {
public:
    const char* kind() const override { return "Gallery_figure"; }
};

constexpr Color kGold{0.98f, 0.78f, 0.32f, 1.0f};
constexpr Vec2 kStagePlace{400, 0};  // far from the arena, where nothing meets the figure

// The gallery's log hears every control, with the log as the owner of the handler.
Button& logged(Button& b, Gallery_log& log, const std::string& caption) {
    Ref<Gallery_log> lg(log);
    b.on_press.add(log, [lg, caption] { ++lg->presses; lg->note(caption + " pressed"); });
    b.on_release.add(log, [lg] { ++lg->releases; });
    b.on_click.add(log, [lg, caption] { ++lg->clicks; lg->note(caption + " clicked"); });
    return b;
}

void build_world(Scene& s) {
    SceneObject& cam = s.create("Main Camera");
    Camera& c = cam.add<Camera>();
    c.ortho_size = 5;
    c.background = {0.20f, 0.24f, 0.32f, 1};
    SceneObject& arena = s.create("Arena");
    arena.transform.local_position = {0, 1};
    arena.add<SpriteSlot>().sprite = {"sprites/arenas/arena_0.svg"};

    // Beside the list: sprites turned, stretched, mirrored, tinted and half transparent.
    const struct {
        const char* name;
        const char* path;
        float x, y, rot, sx, sy;
        Color color;
        bool spin;
    } sprites[] = {
        {"Sword", "sprites/equipment/swords/sword_03.svg", 7.5f, -2.45f, 0, 0.7f, 0.7f, {1, 1, 1, 1}, false},
        {"Spinning sword", "sprites/equipment/swords/sword_07.svg", 7.5f, -3.15f, 0, 0.6f, 0.6f, {1, 1, 1, 1}, true},
        {"Stretched sword", "sprites/equipment/swords/sword_11.svg", 6.7f, -3.5f, 60, 0.4f, 1.3f, {1, 1, 1, 1}, false},
        {"Mirrored sword", "sprites/equipment/swords/sword_15.svg", 8.3f, -3.5f, 20, -0.45f, 0.8f, {1, 0.55f, 0.55f, 1},
         false},
        {"Head", "sprites/fighter/player/head.svg", 6.5f, -2.55f, 0, 0.8f, 0.8f, {1, 1, 1, 1}, false},
        {"Head mirrored", "sprites/fighter/enemy/head.svg", 8.35f, -2.55f, 0, -0.8f, 0.8f, {1, 1, 1, 1}, false},
        {"Faint coin", "sprites/fx/coin.svg", 7.5f, -3.8f, 0, 1, 1, {1, 1, 1, 0.5f}, false},
    };
    for (const auto& r : sprites) {
        SceneObject& o = s.create(r.name);
        o.transform.local_position = {r.x, r.y};
        o.transform.local_rotation = r.rot;
        o.transform.local_scale = {r.sx, r.sy};
        SpriteSlot& slot = o.add<SpriteSlot>();
        slot.sprite = {r.path};
        slot.color = r.color;
        slot.sorting_order = 2;
        if (r.spin) o.add<Gallery_spin>();
    }

    // Text in the world, above the sprites.
    SceneObject& words = s.create("World text");
    words.transform.local_position = {7.5f, -1.75f};
    TextSlot& ts = words.add<TextSlot>();
    ts.text = "+20";
    ts.font_size = 0.45f;
    ts.color = kGold;
    ts.bold = true;
    ts.sorting_order = 3;

    // The figure shown in the interface's panel: a fighter on its own stage, sword in hand.
    SceneObject& stage = s.create("Figure stage");
    stage.transform.local_position = kStagePlace;
    stage.add<Stage>();
    scenes::add_floor(s, kStagePlace.x - 4, kStagePlace.x + 4);  // it stands, as in a battle
    scenes::FighterSpec spec;
    spec.name = "Figure";
    spec.add_fighter = [](SceneObject& root) -> Player_contr& { return root.add<Gallery_figure>(); };
    SceneObject& figure = s.instantiate(scenes::fighter_template(spec), &stage);
    figure.transform.local_position = {0, 0};
    if (SceneObject* sword = figure.find_child(scenes::kSwordPath))
        sword->get<SpriteSlot>().sprite = {"sprites/equipment/swords/sword_07.svg"};

    // Two virtual cameras; the enabled one frames the row.
    SceneObject& cam1 = s.create("cam1");
    VirtualCamera& v1 = cam1.add<VirtualCamera>();
    v1.target = &arena;
    v1.offset = {2.5f, -2.0f};
    SceneObject& cam2 = s.create("cam2");
    VirtualCamera& v2 = cam2.add<VirtualCamera>();
    v2.target = &arena;
    v2.offset = {-2.5f, -2.0f};
    v2.set_enabled(false);
}

void build_ui(Scene& s) {
    SceneObject& canvas = ui::canvas(s, "Canvas");
    Gallery_log& log = s.create("Logic").add<Gallery_log>();
    Ref<Gallery_log> lg(log);

    // Left: buttons and bars, in a column.
    Panel& left = ui::panel(canvas, "Left", {500, 1020});
    ui::at(left, {0, 1}, {30, -30});
    LayoutGroup& left_col = left.object().add<LayoutGroup>();
    left_col.spacing = 18;
    left_col.padding = 20;
    ui::label(left.object(), "Title", "Gallery", 60, TextAlign::center, {460, 80}).color = kGold;
    left.object().find_child("Title")->get<Label>().bold = true;
    Button& play = logged(ui::text_button(left.object(), "Play", "Play"), log, "Play");
    logged(ui::text_button(left.object(), "Shop", "Shop"), log, "Shop");
    Button& plain = logged(ui::text_button(left.object(), "Plain", "Plain"), log, "Plain");
    plain.object().get<Image>().sprite = {};
    plain.object().get<Image>().color = {0.25f, 0.45f, 0.70f, 1};
    plain.pressed_sprite = {};
    logged(ui::text_button(left.object(), "Locked", "Locked"), log, "Locked").interactable = false;
    const struct {
        const char* name;
        const char* fill_sprite;
        float fill;
    } bars[] = {{"Health", "sprites/ui/bar_health.svg", 0.65f},
                {"Stamina", "sprites/ui/bar_stamina.svg", 0.3f},
                {"Overfull", "sprites/ui/bar_health.svg", 1.7f},
                {"Negative", "sprites/ui/bar_stamina.svg", -0.4f}};
    for (const auto& b : bars) {
        SceneObject& back = ui::box(left.object(), b.name, {450, 36});
        back.add<Image>().sprite = {"sprites/ui/bar_back.svg"};
        Image& img = ui::fill(back, "Fill").add<Image>();
        img.sprite = {b.fill_sprite};
        img.fill = b.fill;
    }
    Image& colour_bar = ui::box(left.object(), "Colour bar", {450, 36}).add<Image>();
    colour_bar.color = {0.35f, 0.80f, 0.45f, 1};
    colour_bar.fill = 0.8f;
    // It glows: a looping clip keys its colour and alpha.
    auto glow = parse_clip(R"(<clip name="glow" length="1.6" loop="true"><track path="">
        <key t="0" r="0.35" g="0.8" b="0.45" a="1"/><key t="0.8" r="0.95" g="0.9" b="0.3" a="0.45"/>
        <key t="1.6" r="0.35" g="0.8" b="0.45" a="1"/></track></clip>)", "gallery glow", nullptr);
    auto glowing = std::make_shared<Controller>();
    glowing->add_state("glow", glow);
    colour_bar.object().add<Animator>().set_controller(glowing);

    // Middle: slider, progress, toggles, the dropdown, a row of image buttons and the texts.
    Panel& mid = ui::panel(canvas, "Middle", {740, 1020});
    ui::at(mid, {0.5f, 1}, {-30, -30});
    LayoutGroup& mid_col = mid.object().add<LayoutGroup>();
    mid_col.spacing = 16;
    mid_col.padding = 20;
    ui::slider(mid.object(), "Volume", "Volume", 0.5f, {680, 70})
        .on_change.add(log, [lg](float v) { ++lg->slides; lg->note("Volume " + std::to_string(v).substr(0, 4)); });
    Slider& ps = ui::box(mid.object(), "Progress", {680, 40}).add<Slider>();
    ps.value = 0.42f;
    ps.interactable = false;
    ps.show_handle = false;
    ui::toggle(mid.object(), "Ads", "Personal ads", true, {680, 80})
        .on_change.add(log, [lg](bool on) { ++lg->toggles; lg->note(on ? "Ads on" : "Ads off"); });
    Toggle& check = ui::toggle(mid.object(), "Plain toggle", "Plain check box", false, {680, 60});
    check.on_sprite = check.off_sprite = {};
    check.object().find_child("Label")->get<UiRect>().stretch({0, 0}, {1, 1}, 80, 0, 0, 0);
    check.on_change.add(log, [lg](bool on) { ++lg->toggles; lg->note(on ? "Check on" : "Check off"); });
    Dropdown& d = ui::dropdown(mid.object(), "Language", {"Русский", "Українська", "English", "Deutsch", "Türkçe",
                                                          "Français", "Polski", "Português", "Español"}, 2);
    d.on_change.add(log, [lg, &d](int i) { ++lg->selections; lg->note("Language " + d.options[i]); });

    SceneObject& icons = ui::box(mid.object(), "Icons", {680, 100});
    ui::row(icons, "Row", 24).align = LayoutGroup::Align::center;
    SceneObject& icon_row = *icons.find_child("Row");
    for (const char* pic : {"ctl_pause", "arrow_left", "arrow_right"})
        logged(ui::image_button(icon_row, pic, {std::string("sprites/ui/") + pic + ".svg"}, {100, 100}), log, pic);
    Button& help = logged(ui::text_button(icon_row, "Help", "Help", {260, 100}), log, "Help");

    SceneObject& texts = ui::box(mid.object(), "Texts", {680, 400});
    texts.add<Image>().color = {0, 0, 0, 0.25f};
    LayoutGroup& text_col = texts.add<LayoutGroup>();
    text_col.spacing = 0;
    text_col.padding = 5;
    const struct {
        const char* name;
        const char* words;
        float h, font;
        TextAlign align;
        bool shrink;
    } lines[] = {
        {"Left", "Left aligned", 50, 34, TextAlign::left, false},
        {"Right", "Right aligned", 50, 34, TextAlign::right, false},
        {"Letters", "Привет, воин! Şampiyon ğüış İı · Zażółć gęślą jaźń", 60, 30, TextAlign::center, false},
        {"Wrapped", "A long line wraps inside its rectangle and keeps to the alignment it was given.", 100, 32,
         TextAlign::center, false},
        {"Shrunk", "This text is far too long for its box, so it shrinks until it fits", 60, 48, TextAlign::center,
         true},
        {"Big", "Bold 72", 70, 72, TextAlign::center, false},
    };
    for (const auto& ln : lines) {
        Label& l = ui::label(texts, ln.name, ln.words, ln.font, ln.align, {660, ln.h});
        l.shrink_to_fit = ln.shrink;
        l.bold = std::string(ln.name) == "Big";
        if (l.bold) l.color = kGold;
    }

    // Right: a scrolling list of 24 cards.
    ScrollList& cards = ui::card_list(canvas, "Cards", {560, 470});
    ui::at(cards, {1, 1}, {-30, -30});
    for (int i = 0; i < 24; ++i) {
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        SceneObject& card = ui::card(cards, "Card " + n, 150);
        SceneObject& pic = ui::box(card, "Picture", {130, 130});
        ui::at(pic, {0, 0.5f}, {10, 0});
        Image& pi = pic.add<Image>();
        pi.sprite = {"sprites/equipment/swords/sword_" + n + ".svg"};
        pi.preserve_aspect = true;
        ui::at(ui::label(card, "Name", "Sword " + std::to_string(i), 36, TextAlign::left, {360, 60}), {0, 1}, {150, -10});
        Button& buy = ui::text_button(card, "Buy", "Buy " + std::to_string(i), {200, 64});
        ui::at(buy, {1, 0}, {-14, 12});
        buy.object().find_child("Label")->get<Label>().font_size = 30;
        buy.on_click.add(log, [lg, i] { ++lg->clicks; lg->note("Bought sword " + std::to_string(i)); });
    }

    // Below the cards, beside the world's sprites: the fighter of the world stage in a panel.
    Panel& fig = ui::panel(canvas, "Figure", {270, 330});
    ui::at(fig, {1, 1}, {-30, -520});
    ui::at(ui::label(fig.object(), "Caption", "World figure", 28, TextAlign::left, {250, 44}), {0, 1}, {12, -4});
    SceneObject& view = ui::fill(fig.object(), "View", 12);
    StageView& sv = view.add<StageView>();
    sv.stage = s.find("Figure stage");
    sv.offset = {0.5f, 2.9f};
    sv.ortho_size = 3.2f;

    // A panel lies over part of a button: the covered part takes no taps.
    Button& covered = logged(ui::text_button(canvas, "Covered", "Covered"), log, "Covered");
    ui::at(covered, {1, 0}, {-100, 40});
    SceneObject& cover = ui::box(canvas, "Cover", {420, 160});
    ui::at(cover, {1, 0}, {-30, 20});
    Image& ci = cover.add<Image>();
    ci.color = {1, 1, 1, 0.85f};
    ci.sprite = {"sprites/ui/panel.svg"};
    ci.raycast_target = true;

    // Status line: the last event.
    Label& status = ui::label(canvas, "Status", "Ready", 36, TextAlign::center, {740, 60});
    ui::at(status, {0.5f, 0}, {-30, 20});
    status.color = kGold;
    status.object().add<Image>().color = {0.12f, 0.13f, 0.17f, 0.92f};
    log.status = &status.object();

    // The second panel: a modal table that Help opens. While it is open only its controls take
    // the focus; Escape, pad B, its cross or OK close it.
    ui::Modal m = ui::modal_table(canvas, "Help table", "Languages", {900, 760});
    ui::label(m.body, "Hint", "Pick a flag; the controls behind this table cannot be reached.", 32,
              TextAlign::center, {800, 90});
    SceneObject& flags = ui::box(m.body, "Flags", {800, 400});
    ui::grid(flags, "Grid", {220, 120}, 20).align = LayoutGroup::Align::center;
    for (int i = 0; i < 9; ++i) {
        const std::string flag = "flag_" + std::to_string(i);
        Button& b = ui::image_button(*flags.find_child("Grid"), flag, {"sprites/ui/" + flag + ".svg"});
        b.object().get<UiRect>().stretch({0, 0}, {1, 1});
        logged(b, log, flag);
    }
    Button& ok = logged(ui::text_button(m.body, "OK", "OK", {300, 110}), log, "OK");
    Ref<Panel> table(m.panel);
    ok.on_click.add(m.panel, [table] { table->close(); });
    m.panel.on_close.add(log, [lg] { lg->note("Help closed"); });
    m.panel.object().set_active(false);
    Ref<SceneObject> help_table(m.panel.object());
    help.on_click.add(log, [help_table, lg] {
        if (help_table) help_table->set_active(true);
        lg->note("Help opened");
    });

    s.system<UiSystem>().set_focus(&play);

    // A sprite that is not there: logged once, nothing drawn.
    s.create("Missing").add<SpriteSlot>().sprite = {"sprites/not/there.svg"};
}

}  // namespace

namespace scenes {

void build_gallery(ew::Scene& s) {
    build_world(s);
    build_ui(s);
}

void register_gallery(ew::App& app) { app.register_named_scene("gallery", {"gallery", build_gallery, {}}); }

}  // namespace scenes
