// Every user-interface control and a few world sprites on one screen, so a screenshot shows
// how they look and a script can work them (`edgewise --scene gallery`).
#include "platform/app/app.hpp"
#include "scenes/scenes.hpp"
#include <string>

#include "platform/core/dump.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/sprite_slot.hpp"
#include "platform/ui/controls.hpp"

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

constexpr Color kPanel{0.12f, 0.13f, 0.17f, 0.92f};
constexpr Color kCard{0.20f, 0.21f, 0.26f, 1.0f};
constexpr Color kText{0.95f, 0.93f, 0.88f, 1.0f};
constexpr Color kGold{0.98f, 0.78f, 0.32f, 1.0f};

SceneObject& rect(Scene& s, SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
    SceneObject& o = s.create(name, &parent);
    o.add<UiRect>().place(anchor, pivot, size);
    o.transform.local_position = pos;
    return o;
}

Label& label(SceneObject& o, const std::string& words, float font, TextAlign align = TextAlign::center,
             Color color = kText) {
    Label& l = o.add<Label>();
    l.text = words;
    l.font_size = font;
    l.align = align;
    l.color = color;
    return l;
}

Image& panel(SceneObject& o, Color color, bool blocks = true) {
    Image& i = o.add<Image>();
    i.color = color;
    i.raycast_target = blocks;
    return i;
}

Label& text(Scene& s, SceneObject& parent, const std::string& name, const std::string& words, float font,
            TextAlign align = TextAlign::center) {
    SceneObject& o = s.create(name, &parent);
    o.add<UiRect>().stretch({0, 0}, {1, 1});
    Label& l = o.add<Label>();
    l.text = words;
    l.font_size = font;
    l.align = align;
    l.color = kText;
    return l;
}

Button& button(Scene& s, SceneObject& parent, Gallery_log& log, const std::string& name, const std::string& caption,
               Vec2 pos, bool sprite = true) {
    SceneObject& o = rect(s, parent, name, {0, 1}, {0, 1}, pos, {400, 120});
    Image& img = o.add<Image>();
    if (sprite) img.sprite = {"sprites/ui/button.svg"};
    else img.color = {0.25f, 0.45f, 0.70f, 1};
    Button& b = o.add<Button>();
    if (sprite) b.pressed_sprite = {"sprites/ui/button_pressed.svg"};
    text(s, o, "Label", caption, 44).bold = true;
    Ref<Gallery_log> lg(log);
    b.on_press.add([lg, caption] { if (lg) { ++lg->presses; lg->note(caption + " pressed"); } });
    b.on_release.add([lg] { if (lg) ++lg->releases; });
    b.on_click.add([lg, caption] { if (lg) { ++lg->clicks; lg->note(caption + " clicked"); } });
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
        {"Sword", "sprites/equipment/swords/sword_03.svg", 8.2f, -2.45f, 0, 1, 1, {1, 1, 1, 1}, false},
        {"Spinning sword", "sprites/equipment/swords/sword_07.svg", 8.2f, -3.15f, 0, 0.8f, 0.8f, {1, 1, 1, 1}, true},
        {"Stretched sword", "sprites/equipment/swords/sword_11.svg", 6.9f, -3.5f, 60, 0.5f, 1.6f, {1, 1, 1, 1}, false},
        {"Mirrored sword", "sprites/equipment/swords/sword_15.svg", 9.6f, -3.5f, 20, -0.6f, 0.9f, {1, 0.55f, 0.55f, 1},
         false},
        {"Head", "sprites/fighter/player/head.svg", 6.3f, -2.55f, 0, 1, 1, {1, 1, 1, 1}, false},
        {"Head mirrored", "sprites/fighter/enemy/head.svg", 10.2f, -2.55f, 0, -1, 1, {1, 1, 1, 1}, false},
        {"Faint coin", "sprites/fx/coin.svg", 8.2f, -3.8f, 0, 1, 1, {1, 1, 1, 0.5f}, false},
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
    SceneObject& canvas = s.create("Canvas");
    canvas.add<Canvas>();
    Gallery_log& log = s.create("Logic").add<Gallery_log>();
    Ref<Gallery_log> lg(log);

    // Left: buttons and bars.
    SceneObject& left = rect(s, canvas, "Left", {0, 1}, {0, 1}, {30, -30}, {500, 1020});
    panel(left, kPanel);
    label(rect(s, left, "Title", {0, 1}, {0, 1}, {20, -10}, {460, 80}), "Gallery", 60, TextAlign::center, kGold).bold =
        true;
    button(s, left, log, "Play", "Play", {50, -100});
    button(s, left, log, "Shop", "Shop", {50, -240});
    button(s, left, log, "Plain", "Plain", {50, -380}, false);
    button(s, left, log, "Locked", "Locked", {50, -520}).interactable = false;
    const struct {
        const char* name;
        const char* fill_sprite;
        float fill;
    } bars[] = {{"Health", "sprites/ui/bar_health.svg", 0.65f},
                {"Stamina", "sprites/ui/bar_stamina.svg", 0.3f},
                {"Overfull", "sprites/ui/bar_health.svg", 1.7f},
                {"Negative", "sprites/ui/bar_stamina.svg", -0.4f}};
    float y = -680;
    for (const auto& b : bars) {
        SceneObject& back = rect(s, left, b.name, {0, 1}, {0, 1}, {25, y}, {450, 36});
        back.add<Image>().sprite = {"sprites/ui/bar_back.svg"};
        SceneObject& fill = s.create("Fill", &back);
        fill.add<UiRect>().stretch({0, 0}, {1, 1});
        Image& img = fill.add<Image>();
        img.sprite = {b.fill_sprite};
        img.fill = b.fill;
        y -= 60;
    }
    panel(rect(s, left, "Colour bar", {0, 1}, {0, 1}, {25, y}, {450, 36}), {0.35f, 0.80f, 0.45f, 1}, false).fill = 0.8f;

    // Middle: sliders, toggles, the dropdown and text.
    SceneObject& mid = rect(s, canvas, "Middle", {0.5f, 1}, {0.5f, 1}, {-30, -30}, {740, 1020});
    panel(mid, kPanel);
    SceneObject& vol = rect(s, mid, "Volume", {0, 1}, {0, 1}, {40, -40}, {500, 60});
    Slider& sl = vol.add<Slider>();
    sl.track_sprite = {"sprites/ui/slider_track.svg"};
    sl.fill_sprite = {"sprites/ui/bar_health.svg"};
    sl.handle_sprite = {"sprites/ui/slider_knob.svg"};
    sl.value = 0.5f;
    sl.on_change.add([lg](float v) { if (lg) { ++lg->slides; lg->note("Volume " + std::to_string(v).substr(0, 4)); } });
    label(rect(s, mid, "Volume text", {0, 1}, {0, 1}, {560, -40}, {200, 60}), "Volume", 36, TextAlign::left);
    SceneObject& prog = rect(s, mid, "Progress", {0, 1}, {0, 1}, {40, -130}, {500, 40});
    Slider& ps = prog.add<Slider>();
    ps.value = 0.42f;
    ps.interactable = false;
    ps.show_handle = false;

    SceneObject& ads = rect(s, mid, "Ads", {0, 1}, {0, 1}, {40, -200}, {700, 80});
    Toggle& t = ads.add<Toggle>();
    t.on_sprite = {"sprites/ui/toggle_on.svg"};
    t.off_sprite = {"sprites/ui/toggle_off.svg"};
    t.is_on = true;
    t.on_change.add([lg](bool on) { if (lg) { ++lg->toggles; lg->note(on ? "Ads on" : "Ads off"); } });
    SceneObject& ads_text = rect(s, ads, "Label", {0, 0}, {0, 0}, {190, 0}, {510, 80});
    label(ads_text, "Personal ads", 36, TextAlign::left);
    SceneObject& plain = rect(s, mid, "Plain toggle", {0, 1}, {0, 1}, {40, -300}, {700, 60});
    plain.add<Toggle>().on_change.add([lg](bool on) { if (lg) { ++lg->toggles; lg->note(on ? "Check on" : "Check off"); } });
    label(rect(s, plain, "Label", {0, 0}, {0, 0}, {80, 0}, {620, 60}), "Plain check box", 36, TextAlign::left);

    SceneObject& lang = rect(s, mid, "Language", {0, 1}, {0, 1}, {40, -390}, {420, 70});
    Dropdown& d = lang.add<Dropdown>();
    d.options = {"Русский", "Українська", "English", "Deutsch", "Türkçe", "Français", "Polski", "Português", "Español"};
    d.value = 2;
    d.on_change.add([lg, &d](int i) { if (lg) { ++lg->selections; lg->note("Language " + d.options[i]); } });

    SceneObject& texts = rect(s, mid, "Texts", {0, 1}, {0, 1}, {40, -490}, {700, 500});
    texts.add<Image>().color = {0, 0, 0, 0.25f};
    const struct {
        const char* name;
        const char* words;
        float y, h, font;
        TextAlign align;
        bool shrink;
    } lines[] = {
        {"Left", "Left aligned", 0, 50, 34, TextAlign::left, false},
        {"Right", "Right aligned", -50, 50, 34, TextAlign::right, false},
        {"Letters", "Привет, воин! Şampiyon ğüış İı · Zażółć gęślą jaźń", -100, 60, 30, TextAlign::center, false},
        {"Wrapped", "A long line wraps inside its rectangle and keeps to the alignment it was given.", -170, 110, 32,
         TextAlign::center, false},
        {"Shrunk", "This text is far too long for its box, so it shrinks until it fits", -300, 60, 48,
         TextAlign::center, true},
        {"Big", "Bold 72", -380, 110, 72, TextAlign::center, false},
    };
    for (const auto& ln : lines) {
        SceneObject& o = rect(s, texts, ln.name, {0, 1}, {0, 1}, {10, ln.y}, {680, ln.h});
        Label& l = o.add<Label>();
        l.text = ln.words;
        l.font_size = ln.font;
        l.align = ln.align;
        l.shrink_to_fit = ln.shrink;
        l.bold = std::string(ln.name) == "Big";
        l.color = std::string(ln.name) == "Big" ? kGold : kText;
    }

    // Right: a scrolling list of 24 cards.
    SceneObject& list = rect(s, canvas, "Cards", {1, 1}, {1, 1}, {-30, -30}, {560, 620});
    panel(list, kPanel);
    ScrollList& sc = list.add<ScrollList>();
    sc.spacing = 12;
    sc.padding = 14;
    for (int i = 0; i < 24; ++i) {
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        SceneObject& card = s.create("Card " + n, &list);
        UiRect& cr = card.add<UiRect>();
        cr.anchor_min = {0, 1};
        cr.anchor_max = {1, 1};
        cr.size = {0, 150};
        card.add<Image>().color = kCard;
        SceneObject& pic = rect(s, card, "Picture", {0, 0.5f}, {0, 0.5f}, {10, 0}, {130, 130});
        Image& pi = pic.add<Image>();
        pi.sprite = {"sprites/equipment/swords/sword_" + n + ".svg"};
        pi.preserve_aspect = true;
        label(rect(s, card, "Name", {0, 1}, {0, 1}, {150, -10}, {360, 60}), "Sword " + std::to_string(i), 36,
              TextAlign::left);
        SceneObject& buy = rect(s, card, "Buy", {1, 0}, {1, 0}, {-14, 12}, {200, 64});
        buy.add<Image>().sprite = {"sprites/ui/button.svg"};
        Button& b = buy.add<Button>();
        b.pressed_sprite = {"sprites/ui/button_pressed.svg"};
        text(s, buy, "Label", "Buy " + std::to_string(i), 30).bold = true;
        b.on_click.add([lg, i] { if (lg) { ++lg->clicks; lg->note("Bought sword " + std::to_string(i)); } });
    }

    // A panel lies over part of a button: the covered part takes no taps.
    SceneObject& covered = button(s, canvas, log, "Covered", "Covered", {0, 0}).object();
    covered.get<UiRect>().place({1, 0}, {1, 0}, {400, 120});
    covered.transform.local_position = {-100, 40};
    SceneObject& cover = rect(s, canvas, "Cover", {1, 0}, {1, 0}, {-30, 20}, {420, 160});
    panel(cover, {1, 1, 1, 0.85f}).sprite = {"sprites/ui/panel.svg"};

    // Status line: the last event.
    SceneObject& status = rect(s, canvas, "Status", {0.5f, 0}, {0.5f, 0}, {-30, 20}, {740, 60});
    status.add<Image>().color = kPanel;
    Label& sl2 = status.add<Label>();
    sl2.text = "Ready";
    sl2.font_size = 36;
    sl2.color = kGold;
    log.status = &status;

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
