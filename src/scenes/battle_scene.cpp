// The battle scene (index 1): one of nine arenas between two columns, the human fighter and
// the enemies the manager brings, two cameras framing the duel, the HUD with the thumb
// controls, and the pause, win and tutorial tables.
#include <array>
#include <functional>
#include <string>

#include "autoplay/Autoplay_bot.hpp"
#include "battle/Battle_panels.hpp"
#include "battle/Duel_camera.hpp"
#include "battle/Fade_arrow.hpp"
#include "battle/Hud_texts.hpp"
#include "battle/Pause.hpp"
#include "battle/Scene_manager.hpp"
#include "battle/Status_bars.hpp"
#include "common/scene_names.hpp"
#include "control/AI.hpp"
#include "control/Dagger_btn_transp.hpp"
#include "control/Inv_btn_scene.hpp"
#include "control/Player_input.hpp"
#include "control/hold_controls.hpp"
#include "localisation/Battle_tutorial.hpp"
#include "localisation/Cont_btn.hpp"
#include "localisation/Pause_tbl.hpp"
#include "localisation/Text_manager.hpp"
#include "localisation/To_menu_btn.hpp"
#include "persistence/Time_saver.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/anim/animator.hpp"
#include "platform/app/app.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/sprite_slot.hpp"
#include "platform/ui/ui_kit.hpp"
#include "scenes/combat_effects.hpp"
#include "scenes/fighter_template.hpp"
#include "scenes/gold_text.hpp"
#include "scenes/menu_buttons.hpp"
#include "scenes/scenes.hpp"

namespace {

using namespace ew;
namespace kit = ew::ui;

// --- tuning: world units ---
constexpr float kColumnX = 24.0f;      // the columns (and walls) at both arena ends
constexpr float kPlayerStartX = -4.0f;  // off centre, so the first enemy comes from the right
constexpr float kViewHalfHeight = 7.0f;  // the view keeps to the art, which reaches 3 below the ground
constexpr float kArtHalfWidth = 30.0f;  // the arenas' art is 60 wide
// --- tuning: canvas units of the 1920x1080 reference ---
constexpr Vec2 kBar{560, 36};
constexpr Vec2 kStaminaBar{560, 22};
constexpr float kControl = 190;
constexpr float kControlGap = 20;
constexpr float kControlAlpha = 0.8f;
constexpr Vec2 kGlow = kStaminaBar + Vec2{40, 30};
constexpr Vec2 kCross{80, 80};
constexpr Vec2 kCoin{60, 60};
constexpr Vec2 kTutorialPanel{1000, 360};
constexpr float kTutorialButtonBand = 150;  // the continue button (20 + 110) and a gap above it
constexpr Vec2 kTableButton{440, 110};
constexpr Vec2 kArrow{110, 110};
constexpr Vec2 kPauseTable{900, 560};
constexpr Vec2 kWinTable{1000, 640};

struct Cast {
    Scene& s;
    SceneObject& logic;
    Scene_manager& man;
    Text_manager& texts;
    Hud_texts& hud_texts;
    Player_input& player;
    SceneObject& canvas;
    AudioSource& click;
};

std::string arena_art(int i) { return "sprites/arenas/arena_" + std::to_string(i) + ".svg"; }
std::string column_art(int i) { return "sprites/arenas/column_" + std::to_string(i) + ".svg"; }

// Nine arenas, each with its backdrop and its two end columns; all inactive until chosen.
void build_terrains(Scene& s, Scene_manager& man) {
    for (int i = 0; i < Scene_manager::kTerrains; ++i) {
        const std::string n = std::to_string(i);
        SceneObject& t = s.create("terrain " + n);
        SceneObject& back = s.create("backdrop", &t);
        back.transform.local_position = {0, 6};  // the art's ground line at y 0
        auto& art = back.add<SpriteSlot>();
        art.sprite = {arena_art(i)};
        art.sorting_order = -100;
        for (float x : {-kColumnX, kColumnX}) {
            SceneObject& column = s.create(x < 0 ? "left column" : "right column", &t);
            column.transform.local_position = {x, 5};
            auto& slot = column.add<SpriteSlot>();
            slot.sprite = {column_art(i)};
            slot.sorting_order = -90;
            (x < 0 ? man.left_columns : man.right_columns).push_back(&column);
        }
        man.scenes.push_back(&t);
        t.set_active(false);
    }
    // One floor for every arena; its walls stand at the columns.
    scenes::add_floor(s, -kColumnX, kColumnX);
}

void build_cameras(Scene& s, Scene_manager& man) {
    Camera& cam = s.create("Main Camera").add<Camera>();
    cam.ortho_size = kViewHalfHeight;
    for (int i = 0; i < 2; ++i) {
        SceneObject& o = s.create(i == 0 ? "cam1" : "cam2");
        auto& vc = o.add<VirtualCamera>();
        vc.ortho_size = kViewHalfHeight;
        auto& framing = o.add<Duel_camera>();
        framing.manager = &man;
        framing.side = i == 0 ? 1.0f : -1.0f;
        framing.half_width = kArtHalfWidth;
        framing.view_half_height = kViewHalfHeight;
        (i == 0 ? man.cam1 : man.cam2) = &vc;
    }
}

ew::Template enemy_template() {
    scenes::FighterSpec spec;
    spec.name = "enemy";
    spec.look = scenes::FighterLook::enemy;
    spec.facing_right = false;
    spec.add_fighter = [](SceneObject& root) -> Player_contr& { return root.add<AI>(); };
    return scenes::fighter_template(spec);
}

Player_input& build_player(Scene& s) {
    scenes::FighterSpec spec;
    spec.name = scene_names::player;
    spec.look = scenes::FighterLook::player;
    spec.sorting_base = 20;  // drawn over the enemy when they meet
    spec.add_fighter = [](SceneObject& root) -> Player_contr& { return root.add<Player_input>(); };
    return s.instantiate(scenes::fighter_template(spec), {kPlayerStartX, 0}).get<Player_input>();
}

// --- HUD ---

constexpr const char* kBarBackArt = "sprites/ui/bar_back.svg";
constexpr const char* kHealthArt = "sprites/ui/bar_health.svg";
constexpr const char* kStaminaArt = "sprites/ui/bar_stamina.svg";
constexpr const char* kGlowArt = "sprites/ui/bar_glow.svg";
constexpr const char* kCrossArt = "sprites/ui/cross.svg";
constexpr const char* kCoinArt = "sprites/ui/gold_icon.svg";

Image& bar(SceneObject& parent, const std::string& name, Vec2 size, const char* sprite, Vec2 anchor, Vec2 offset) {
    SceneObject& back = kit::box(parent, name, size);
    kit::at(back, anchor, offset);
    back.add<Image>().sprite = {kBarBackArt};
    SceneObject& fill = kit::fill(back, "fill");
    Image& img = fill.add<Image>();
    img.sprite = {sprite};
    return img;
}

// One fighter's name and bars in a top corner (anchor x 0 left, 1 right).
struct FighterBars {
    Image* health;
    Image* stamina;
    Label* name;
    SceneObject* stamina_back;
};
FighterBars fighter_bars(SceneObject& hud, const std::string& who, float anchor_x) {
    const float dir = anchor_x == 0 ? 1.0f : -1.0f;
    FighterBars b{};
    b.name = &kit::label(hud, who + " name", "", 40, anchor_x == 0 ? TextAlign::left : TextAlign::right, {kBar.x, 56});
    kit::at(*b.name, {anchor_x, 1}, {dir * 40, -20});
    b.name->bold = true;
    b.health = &bar(hud, who + " health", kBar, kHealthArt, {anchor_x, 1}, {dir * 40, -82});
    b.stamina = &bar(hud, who + " stamina", kStaminaBar, kStaminaArt, {anchor_x, 1}, {dir * 40, -128});
    b.stamina_back = b.stamina->object().parent();
    return b;
}

// A counter in the top centre: caption over a big number. The caption's text stands until the
// language file gives its own.
SceneObject& counter(SceneObject& hud, const std::string& name, const std::string& text, Label*& caption,
                     Label*& number) {
    Panel& p = kit::panel(hud, name, {300, 130});
    kit::at(p, {0.5f, 1}, {0, -20});
    caption = &kit::label(p.object(), "caption", text, 30, TextAlign::center, {280, 40});
    kit::at(*caption, {0.5f, 1}, {0, -8});
    // One line over the number: a long caption ("Pozostali wrogowie") shrinks instead.
    caption->wrap = false;
    caption->shrink_to_fit = true;
    number = &kit::label(p.object(), "number", "0", 64, TextAlign::center, {280, 76});
    kit::at(*number, {0.5f, 0}, {0, 6});
    number->bold = true;
    number->color = kit::theme().accent;
    return p.object();
}

void build_hud(Cast& c, Status_bars& hud) {
    SceneObject& root = kit::fill(c.canvas, "HUD");
    FighterBars mine = fighter_bars(root, "player", 0);
    FighterBars theirs = fighter_bars(root, "enemy", 1);
    hud.player_h_bar = mine.health;
    hud.player_st_bar = mine.stamina;
    hud.enemy_h_bar = theirs.health;
    hud.enemy_st_bar = theirs.stamina;
    hud.player = &c.player;
    c.texts.player_name = mine.name;
    c.texts.enemy_name = theirs.name;

    // The low-stamina glow: behind the bar, pulsing while the bar's animator says "glowing".
    SceneObject& glow_obj = kit::box(*mine.stamina_back, "glow", kGlow);
    Image& glow = glow_obj.add<Image>();
    glow.sprite = {kGlowArt};
    glow.color.a = 0;
    auto& anim = mine.stamina_back->add<Animator>();
    hud.stamina_bar_anim = &anim;
    auto& pulse = glow_obj.add<Stamina_glow>();
    pulse.anim = &anim;
    pulse.glow = &glow;
    auto& sound = c.s.create("stamina_sound", &c.logic).add<AudioSource>();
    sound.clip = "sounds/low_stamina.wav";
    hud.stamina_sound = &sound;

    // The healing cross beside the bars while a heal is paid out.
    SceneObject& cross = kit::box(root, "healing cross", kCross);
    kit::at(cross, {0, 1}, {40 + kBar.x + 20, -70});
    Image& cross_img = cross.add<Image>();
    cross_img.sprite = {kCrossArt};
    cross_img.color = {0.4f, 1.0f, 0.45f, 1};
    cross.set_active(false);
    c.player.cross_icn = &cross_img;

    Label *enemies_caption = nullptr, *enemies_num = nullptr, *score_caption = nullptr, *score_num = nullptr;
    hud.enemies_show = &counter(root, "enemies_show", "Enemies left", enemies_caption, enemies_num);
    hud.score_show = &counter(root, "score_show", "Score", score_caption, score_num);
    hud.enemies_num_txt = enemies_num;
    hud.score_num_txt = score_num;
    c.hud_texts.enemies_caption = enemies_caption;
    c.hud_texts.score_caption = score_caption;

    // Gold under the counter, with the floating texts of each change rising from it.
    SceneObject& gold = kit::box(root, "gold", {300, 70});
    kit::at(gold, {0.5f, 1}, {0, -160});
    SceneObject& coin = kit::box(gold, "icon", kCoin);
    kit::at(coin, {0, 0.5f});
    Image& coin_img = coin.add<Image>();
    coin_img.sprite = {kCoinArt};
    coin_img.preserve_aspect = true;
    Label& amount = kit::label(gold, "amount", "0", 48, TextAlign::left, {230, 70});
    kit::at(amount, {1, 0.5f});
    amount.bold = true;
    amount.color = kit::theme().accent;
    c.man.gold_show = &amount;
    SceneObject& spawn = kit::box(root, "money_spawn_pos", {300, 70});
    kit::at(spawn, {0.5f, 1}, {40, -230});
    c.man.money_spawn_pos = &spawn;
    c.man.text_pref = scenes::gold_text_template(48);
    c.man.status_bars = &hud;
}

// --- thumb controls ---

struct Controls {
    SceneObject* walk_left;
    SceneObject* walk_right;
    SceneObject* high_attack;
    SceneObject* low_attack;
    SceneObject* kick;
    SceneObject* throw_btn;
    SceneObject* high_block;
    SceneObject* back_off;
    SceneObject* pause;
};

struct Control_place {
    const char* name;
    const char* icon;
    Vec2 anchor;
    Vec2 offset;
    float size = kControl;
};
constexpr float kStep = kControl + kControlGap;
// Left thumb: the walks. Right thumb: attacks in the bottom row, guard and back-off above, kick
// and throw to their left. The pause in the top right corner.
const std::array<Control_place, 9> kControlPlaces{{
    {"walk left", "ctl_walk_left.svg", {0, 0}, {40, 40}},
    {"walk right", "ctl_walk_right.svg", {0, 0}, {40 + kStep, 40}},
    {"high attack", "ctl_attack_high.svg", {1, 0}, {-40, 40 + kStep}},
    {"low attack", "ctl_attack_low.svg", {1, 0}, {-40, 40}},
    {"high block", "ctl_block_high.svg", {1, 0}, {-40 - kStep, 40 + kStep}},
    {"back off", "ctl_block_low.svg", {1, 0}, {-40 - kStep, 40}},
    {"kick", "ctl_kick.svg", {1, 0}, {-40 - 2 * kStep, 40}},
    {"throw", "ctl_throw.svg", {1, 0}, {-40 - 2 * kStep, 40 + kStep}},
    {"pause", "ctl_pause.svg", {1, 1}, {-40, -190}, 120},
}};

Sprite control_icon(const Control_place& place) { return {std::string("sprites/ui/") + place.icon}; }

SceneObject& control(SceneObject& parent, const Control_place& place) {
    Button& b = kit::image_button(parent, place.name, control_icon(place), {place.size, place.size});
    kit::at(b, place.anchor, place.offset);
    // The fighters show through the thumbs' buttons.
    if (auto* img = b.object().try_get<Image>()) img->color.a = kControlAlpha;
    return b.object();
}

Controls build_controls(Cast& c) {
    SceneObject& root = kit::fill(c.canvas, "Controls");
    Controls k{};
    SceneObject** slots[] = {&k.walk_left,  &k.walk_right, &k.high_attack, &k.low_attack, &k.high_block,
                             &k.back_off,   &k.kick,       &k.throw_btn,   &k.pause};
    static_assert(std::size(slots) == kControlPlaces.size());
    for (std::size_t i = 0; i < kControlPlaces.size(); ++i) *slots[i] = &control(root, kControlPlaces[i]);

    Player_input& p = c.player;
    k.walk_left->add<Walk_left>().player = &p;
    k.walk_right->add<Walk_right>().player = &p;
    k.high_block->add<Upper_block_btn>().player = &p;
    k.back_off->add<Lower_block_btn>().player = &p;
    Ref<Player_input> player(p);
    k.high_attack->get<Button>().on_press.add(p, [player] { player->Upper_attack_btn(); });
    k.low_attack->get<Button>().on_press.add(p, [player] { player->Lower_attack_btn(); });
    k.kick->get<Button>().on_press.add(p, [player] { player->Kick(); });
    k.throw_btn->get<Button>().on_press.add(p, [player] { player->Throw_btn(); });
    auto& dim = k.throw_btn->add<Dagger_btn_transp>();
    dim.btn_img = k.throw_btn->try_get<Image>();
    dim.player_scr = &p;
    dim.filled.a = kControlAlpha;
    dim.transp.a = kControlAlpha / 2;
    auto& swap = c.logic.add<Inv_btn_scene>();
    swap.upper_block = k.high_block;
    swap.lower_block = k.back_off;
    return k;
}

// --- tables ---

using scenes::caption_of;

// A button that clicks, then acts; its handler lives as long as the scene's Logic.
Button& wired_button(Cast& c, SceneObject& parent, const std::string& name, std::function<void()> act) {
    return scenes::clicking_button(parent, name, "", kTableButton, c.click, c.logic, std::move(act));
}

Panel& build_pause_table(Cast& c) {
    kit::Modal t = kit::modal_table(c.canvas, "pause_tbl", "", kPauseTable);
    t.panel.object().set_active(false);
    auto& labels = t.panel.object().add<Pause_tbl>();
    labels.lang = &c.texts;
    Ref<Panel> panel(t.panel);
    Button& resume = wired_button(c, t.body, "close", [panel] {
        if (panel) panel->close();
    });
    Ref<Scene_manager> man(c.man);
    Button& menu = wired_button(c, t.body, "to menu", [man] {
        if (man) man->To_title();
    });
    labels.close_btn = &caption_of(resume);
    labels.to_menu_btn = &caption_of(menu);
    labels.title = &t.title;
    t.body.get<LayoutGroup>().align = LayoutGroup::Align::center;
    return t.panel;
}

void build_win_table(Cast& c) {
    kit::Modal t = kit::modal_table(c.canvas, "win_tbl", "Reward:", kWinTable);
    t.panel.closable = false;  // the player chooses: the menu or another battle
    t.close.object().set_active(false);
    t.body.get<LayoutGroup>().align = LayoutGroup::Align::center;
    c.hud_texts.bonus_caption = &t.title;
    Label& bonus = kit::label(t.body, "bonus", "0", 96, TextAlign::center, {600, 120});
    bonus.bold = true;
    bonus.color = kit::theme().accent;
    c.man.win_bonus_txt = &bonus;
    Ref<Scene_manager> man(c.man);
    Button& menu = wired_button(c, t.body, "to menu", [man] {
        if (man) man->To_title();
    });
    c.texts.to_menu_win_txt = &caption_of(menu);
    Button& again = wired_button(c, t.body, "play again", [man] {
        if (man) man->Reload_scene();
    });
    c.hud_texts.again_caption = &caption_of(again);
    caption_of(again).text = "Play again";  // until the language file gives its own
    // Both captions keep to one line and shrink to fit ("Zagraj ponownie").
    caption_of(menu).wrap = false;
    caption_of(again).wrap = false;
    c.man.win_tbl = &t.panel.object();
    t.panel.object().set_active(false);
}

// Where a tutorial arrow stands to point at its control: above it, unless another control
// is there; the bottom row of the right thumb is pointed at from its free side.
enum class Arrow_side { above, below, left };

const char* arrow_art(Arrow_side side) {
    switch (side) {
    case Arrow_side::above: return "sprites/ui/arrow_down.svg";
    case Arrow_side::below: return "sprites/ui/arrow_up.svg";
    case Arrow_side::left: break;
    }
    return "sprites/ui/arrow_right.svg";
}

// An arrow beside a control, pointing at it from `side`.
SceneObject& arrow_at(Cast& c, SceneObject& target, Arrow_side side = Arrow_side::above) {
    SceneObject& a = kit::box(c.canvas, "arrow to " + target.name, kArrow);
    const UiRect& r = target.get<UiRect>();
    UiRect& ar = a.get<UiRect>();
    ar.anchor_min = ar.anchor_max = r.anchor_min;
    // The control's centre, whichever corner it hangs from.
    const Vec2 centre = target.transform.local_position + Vec2{(0.5f - r.pivot.x) * r.size.x, (0.5f - r.pivot.y) * r.size.y};
    Image& img = a.add<Image>();
    img.sprite = {arrow_art(side)};
    switch (side) {
    case Arrow_side::above:
        ar.pivot = {0.5f, 0};
        a.transform.local_position = centre + Vec2{0, r.size.y / 2 + 10};
        break;
    case Arrow_side::below:
        // The margin under the bottom row is narrower than the arrow, so its tip rests on the
        // lower part of its own control, clear of the one above.
        ar.pivot = {0.5f, 0};
        a.transform.local_position = Vec2{centre.x, 0};
        break;
    case Arrow_side::left:
        ar.pivot = {1, 0.5f};
        a.transform.local_position = centre - Vec2{r.size.x / 2 + 10, 0};
        break;
    }
    a.add<Fade_arrow>();
    a.set_active(false);
    return a;
}

struct Arrow_target {
    SceneObject* control;
    Arrow_side side = Arrow_side::above;
};

template <class Panel_kind>
SceneObject& tutorial_panel(Cast& c, SceneObject& holder, const std::string& name, std::vector<Arrow_target> targets) {
    Panel& p = kit::panel(holder, name, kTutorialPanel);
    kit::at(p, {0.5f, 1}, {0, -300});
    // The text keeps to the band above the continue button and shrinks to stay inside it.
    Label& msg = kit::label(p.object(), "message", "", 36, TextAlign::center, {});
    msg.object().get<UiRect>().stretch({0, 0}, {1, 1}, 30, kTutorialButtonBand, 30, 20);
    msg.shrink_to_fit = true;
    auto& panel_text = p.object().add<Panel_kind>();
    panel_text.text = &c.texts;
    panel_text.help_txt = &msg;
    auto& blink = p.object().add<Arrow_blink>();
    for (const Arrow_target& t : targets) blink.arrows.push_back(&arrow_at(c, *t.control, t.side));
    p.object().set_active(false);
    return p.object();
}

void build_tutorial(Cast& c, const Controls& k, SceneObject& bars) {
    SceneObject& holder = kit::fill(c.canvas, "tutorial_tables");
    std::vector<SceneObject*> steps = {
        &tutorial_panel<Move_tutorial>(c, holder, "move", {{k.walk_left}, {k.walk_right}}),
        &tutorial_panel<Attack_tutorial>(c, holder, "attack", {{k.high_attack}, {k.low_attack, Arrow_side::below}}),
        &tutorial_panel<Upper_block_tutorial>(c, holder, "upper block", {{k.high_block}}),
        &tutorial_panel<Lower_block_tutorial>(c, holder, "back off", {{k.back_off, Arrow_side::below}}),
        &tutorial_panel<Kick_tutorial>(c, holder, "kick", {{k.kick, Arrow_side::left}}),
        &tutorial_panel<Throw_tutorial>(c, holder, "throw", {{k.throw_btn}}),
        &tutorial_panel<Bars_tutorial>(c, holder, "bars", {{&bars}}),
        &tutorial_panel<Stamina_tut>(c, holder, "stamina", {{&bars}}),
        &tutorial_panel<End_tutorial>(c, holder, "end", {}),
    };
    steps[7]->get<Stamina_tut>().player_scr = &c.player;
    Ref<Scene_manager> man(c.man);
    Ref<SceneObject> holder_ref(holder);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Ref<SceneObject> here(steps[i]);
        Ref<SceneObject> next(i + 1 < steps.size() ? steps[i + 1] : nullptr);
        Button& cont = wired_button(c, *steps[i], "continue", [here, next, holder_ref, man] {
            if (here) here->set_active(false);
            if (next) {
                next->set_active(true);
                return;
            }
            // The last panel hands the duel over.
            if (holder_ref) holder_ref->set_active(false);
            if (man) man->Enable_enemy();
        });
        kit::at(cont, {0.5f, 0}, {0, 20});
        caption_of(cont).object().add<Cont_btn>();
    }
    steps[0]->set_active(true);
    holder.set_active(false);  // the manager shows it in a tutorial battle
    c.man.tutorial_tables = &holder;
}

// Every picture the canvas can show, at its drawn size: the HUD, the thumbs' controls, the
// tutorial's panels and arrows, the pause and win tables.
std::vector<ScenePicture> interface_pictures() {
    std::vector<ScenePicture> out;
    auto add = [&out](const std::vector<ScenePicture>& more) { out.insert(out.end(), more.begin(), more.end()); };
    for (Vec2 size : {kBar, kStaminaBar}) out.push_back(kit::canvas_picture({kBarBackArt}, size));
    out.push_back(kit::canvas_picture({kHealthArt}, kBar));
    out.push_back(kit::canvas_picture({kStaminaArt}, kStaminaBar));
    out.push_back(kit::canvas_picture({kGlowArt}, kGlow));
    out.push_back(kit::canvas_picture({kCrossArt}, kCross));
    out.push_back(kit::canvas_picture({kCoinArt}, kCoin, true));
    for (const Control_place& c : kControlPlaces) out.push_back(kit::canvas_picture(control_icon(c), {c.size, c.size}, true));
    for (Arrow_side side : {Arrow_side::above, Arrow_side::below, Arrow_side::left})
        out.push_back(kit::canvas_picture({arrow_art(side)}, kArrow));
    add(kit::text_button_pictures(kTableButton));
    add(kit::modal_table_pictures(kPauseTable));
    add(kit::modal_table_pictures(kWinTable));
    return out;
}

}  // namespace

namespace scenes {
namespace {

std::vector<ScenePicture> battle_pictures(App& app) {
    const Scene_manager::Foreseen next = Scene_manager::Foresee(app);
    std::vector<ScenePicture> out{{arena_art(next.terrain), {}}, {column_art(next.terrain), {}}};
    auto add = [&out](const std::vector<ScenePicture>& more) { out.insert(out.end(), more.begin(), more.end()); };
    add(fighter_pictures(FighterLook::player, {transfer_items::sword_trans, transfer_items::dagger_trans,
                                               transfer_items::armor_trans, transfer_items::helmet_trans}));
    if (const roster::Enemy* e = next.enemy)
        add(fighter_pictures(FighterLook::enemy, {e->sword, e->dagger, e->armor, e->helmet}));
    return out;
}

}  // namespace

SceneDef battle_scene() {
    SceneDef def{"battle", build_battle_scene, {}};
    def.pictures = interface_pictures();
    def.ortho_size = kViewHalfHeight;
    def.pictures_at_load = battle_pictures;
    return def;
}

void build_battle_scene(Scene& s) {
    // The tutorial is the first level, whatever battle was chosen before it; set before any
    // component reads the level.
    if (transfer_items::tutorial) Scene_manager::levels = Level_enum::level0;

    SceneObject& logic = s.create(scene_names::logic);
    auto& trans = logic.add<transfer_items>();
    auto& man = logic.add<Scene_manager>();
    auto& texts = logic.add<Text_manager>();
    logic.add<Time_saver>();
    logic.add<Pause>();
    auto& hud_texts = logic.add<Hud_texts>();
    auto& hud = logic.add<Status_bars>();
    auto& panels = logic.add<Battle_panels>();
    logic.add<Autoplay_bot>();  // asleep unless a bot plays the human side
    man.trans_scr = &trans;
    scenes::add_weapon_images(s);
    scenes::add_parry_sound(s);
    auto& click = s.create(scene_names::button_sound).add<AudioSource>();
    click.clip = "sounds/click.wav";
    auto& music = logic.add<AudioSource>();
    music.clip = "sounds/music_battle.wav";
    music.loop = true;
    music.play_on_start = true;
    man.music = &music;

    build_terrains(s, man);
    build_cameras(s, man);
    man.enemy_pref = enemy_template();
    man.enemy_pictures = [](const roster::Enemy& e) { return kit_pictures({e.sword, e.dagger, e.armor, e.helmet}); };
    Player_input& player = build_player(s);
    player.trans_scr = &trans;

    SceneObject& canvas = kit::canvas(s, "Canvas");
    // The pad's D-pad and A are the fighter's walk and low attack here; only the open tables
    // (modal) take the menu focus.
    canvas.get<Canvas>().navigable = false;
    Cast c{s, logic, man, texts, hud_texts, player, canvas, click};
    build_hud(c, hud);
    Controls k = build_controls(c);
    Ref<Battle_panels> panels_ref(panels);
    k.pause->get<Button>().on_click.add(logic, [panels_ref] {
        if (panels_ref) panels_ref->Open_pause();
    });
    build_tutorial(c, k, *hud.player_st_bar->object().parent());
    build_win_table(c);
    panels.manager = &man;
    panels.pause_tbl = &build_pause_table(c);
    panels.win_tbl = man.win_tbl;
    panels.tutorial_tables = man.tutorial_tables;
}

}  // namespace scenes
