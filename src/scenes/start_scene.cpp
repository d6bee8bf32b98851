// The start scene (index 0), the first thing a player sees: the main menu over an arena, and
// the tables it opens (battle set-up, options, credits, language, the one-time notice, the
// rating prompt) with the loading screen on top of everything.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "battle/gold_spawner.hpp"
#include "battle/roster.hpp"
#include "common/scene_names.hpp"
#include "combat/weapon_skins_man.hpp"
#include "control/Difficulty.hpp"
#include "frontend/Enemy_figure.hpp"
#include "frontend/Inv_btn_option.hpp"
#include "frontend/Slide.hpp"
#include "frontend/Start_scene_man.hpp"
#include "frontend/To_battle_tbl.hpp"
#include "frontend/button_sound_set.hpp"
#include "frontend/warning_tbl.hpp"
#include "localisation/Rate_tbl_txt.hpp"
#include "localisation/Start_sc_lang.hpp"
#include "persistence/Rate_game.hpp"
#include "persistence/Time_saver.hpp"
#include "persistence/settings_keys.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/app/app.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/sprite_slot.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/ui/ui_kit.hpp"
#include "scenes/scenes.hpp"
#include "platform/render/stage.hpp"
#include "scenes/fighter_template.hpp"
#include "scenes/gold_text.hpp"
#include "scenes/menu_buttons.hpp"
#include "scenes/shop_screen.hpp"
#include "shop/names_prices.hpp"

namespace {

using namespace ew;
namespace kit = ew::ui;

// --- tuning (canvas units of the 1920x1080 reference) ---
constexpr Vec2 kMenuButton{560, 112};
constexpr Vec2 kSmallButton{370, 96};
constexpr Vec2 kDialogSize{1560, 940};
constexpr Vec2 kOptionsSize{1100, 860};
constexpr Vec2 kCreditsSize{1400, 960};
constexpr Vec2 kLanguageSize{1300, 620};
constexpr Vec2 kNoticeSize{1200, 620};
constexpr Vec2 kRateSize{1100, 560};
constexpr Color kBackground{0.08f, 0.09f, 0.12f, 1.0f};

using scenes::caption_of;

// Everything the scene wires together; the builder fills it part by part.
struct Cast {
    Scene& s;
    SceneObject& logic;
    transfer_items& trans;
    Start_sc_lang& lang;
    Start_scene_man& man;
    SceneObject& canvas;
    AudioSource& click;
};

// The tables the main menu opens, and what the language table hands on to the notice.
struct MenuTables {
    Ref<SceneObject> dialog, options, credits, shop;
    Ref<Label> shop_title;
    Ref<Label> dialog_title, options_title, credits_title, language_title;
    Ref<Label> credits_close;  // no label of its own in the texts: takes "close" when it opens
    Ref<Panel> language;
    Ref<Button> language_close;
    Ref<warning_tbl> notice;
    Ref<Label> notice_close;
};

// The enemies a campaign level can bring, in the order they come: every entry of the tiers
// the level draws from (its first enemies' tier, then its last one's).
constexpr std::array<std::array<int, 2>, To_battle_tbl::kLevelCount> kLevelTiers{{
    {0, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {5, 5}}};
constexpr float kFigureSpacing = 3.4f;   // world units between two figures' feet
constexpr float kFigureViewHalf = 3.5f;  // world units from the middle of a view to its top
constexpr float kStageSpacing = 100.0f;  // the stages stand far apart and far from the arena

// A level's figures on a stage of their own, seen through the group's rectangle. The stage
// hangs under the group, so it is built, drawn and moved only while its level is chosen.
void add_level_figures(Cast& c, SceneObject& group, int level) {
    SceneObject& stage = c.s.create("stage", &group);
    stage.add<Stage>();
    stage.transform.set_position({kStageSpacing * static_cast<float>(level + 1), -kStageSpacing});
    std::vector<const roster::Enemy*> enemies;
    const auto [first, last] = kLevelTiers[static_cast<std::size_t>(level)];
    for (int tier = first; tier <= last; ++tier)
        for (const roster::Enemy& e : roster::tier_entries(static_cast<roster::Tier>(tier))) enemies.push_back(&e);
    const float left = -kFigureSpacing * static_cast<float>(enemies.size() - 1) / 2;
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        const roster::Enemy& e = *enemies[i];
        scenes::FighterSpec spec;
        spec.name = std::string(e.name);
        spec.look = scenes::FighterLook::enemy;
        spec.facing_right = false;
        spec.add_fighter = [&e](SceneObject& root) -> Player_contr& {
            auto& f = root.add<Enemy_figure>();
            f.Set_params(e.sword, e.dagger, e.armor, e.helmet);
            return f;
        };
        c.s.instantiate(scenes::fighter_template(spec), &stage)
            .transform.local_position = {left + kFigureSpacing * static_cast<float>(i), 0};
    }
    StageView& view = group.add<StageView>();
    view.stage = stage;
    view.offset = {0, scenes::kBodyHeight / 2};
    view.ortho_size = kFigureViewHalf;
}

// A button that clicks and then does `act`.
Button& wired_button(Cast& c, SceneObject& parent, const std::string& name, const std::string& text, Vec2 size,
                     std::function<void()> act) {
    return scenes::clicking_button(parent, name, text, size, c.click, c.logic, std::move(act));
}

// The world behind the menu: an arena under a still camera.
void build_world(Scene& s) {
    Camera& cam = s.create("Main Camera").add<Camera>();
    cam.ortho_size = 5.4f;
    cam.background = kBackground;
    SceneObject& arena = s.create("Arena");
    arena.transform.local_position = {0, 0.2f};
    arena.transform.local_scale = {0.7f, 0.7f};
    SpriteSlot& slot = arena.add<SpriteSlot>();
    slot.sprite = {"sprites/arenas/arena_2.svg"};
    slot.color = {0.55f, 0.55f, 0.6f, 1};  // dimmed, so the menu reads over it
}

// Gold top left, logo top centre, the main buttons in a column and the small ones in a row;
// the floating gold texts start in `overlay`.
void build_main_menu(Cast& c, MenuTables& t, SceneObject& menu, SceneObject& overlay) {
    SceneObject& gold = kit::box(menu, "Gold", {420, 90});
    kit::at(gold, {0, 1}, {40, -30});
    SceneObject& icon = kit::box(gold, "Icon", {80, 80});
    kit::at(icon, {0, 0.5f});
    Image& coin = icon.add<Image>();
    coin.sprite = {"sprites/ui/gold_icon.svg"};
    coin.preserve_aspect = true;
    Label& amount = kit::label(gold, "Amount", "0", 56, TextAlign::left, {320, 80});
    kit::at(amount, {1, 0.5f});
    amount.bold = true;
    amount.color = kit::theme().accent;
    c.man.gold_show = amount;
    // Floating texts of gold changes start under the balance. They lie over the tables, so a
    // purchase in the shop shows what it cost.
    SceneObject& spawn = kit::box(overlay, "money_spawn_pos", {400, 80});
    kit::at(spawn, {0, 1}, {60, -130});
    auto& spawner = c.logic.add<Gold_spawner>();
    spawner.money_spawn_pos = spawn;
    spawner.shop = t.shop;
    spawner.shop_money_spawn_pos = scenes::build_shop_gold_spot(overlay);
    spawner.text_pref = scenes::gold_text_template(52);

    SceneObject& logo = kit::box(menu, "Logo", {1000, 260});
    kit::at(logo, {0.5f, 1}, {0, -30});
    Image& art = logo.add<Image>();
    art.sprite = {"sprites/ui/logo.svg"};
    art.preserve_aspect = true;

    SceneObject& main = kit::box(menu, "Main menu", {kMenuButton.x, 4 * kMenuButton.y + 3 * 22});
    kit::at(main, {0.5f, 0.5f}, {0, -40});
    SceneObject& items = kit::column(main, "Items", 22).object();
    // A table opens with the caption of the button that opened it as its title, in the
    // language chosen.
    auto opener = [](Ref<SceneObject> table, Ref<Label> title, Ref<Label> from) {
        return [table, title, from] {
            if (title && from) title->text = from->text;
            if (table) table->set_active(true);
        };
    };
    Button& to_battle = wired_button(c, items, "To battle", "To battle", kMenuButton, [] {});
    c.lang.to_battle = caption_of(to_battle);
    to_battle.on_click.add(c.logic, opener(t.dialog, t.dialog_title, c.lang.to_battle));
    Ref<Start_scene_man> man(c.man);
    c.lang.tutorial = caption_of(wired_button(c, items, "Tutorial", "Tutorial", kMenuButton, [man] {
        if (man) man->Tutorial();
    }));
    Button& shop = wired_button(c, items, "Shop", "Armoury", kMenuButton, [] {});
    c.lang.inventory = caption_of(shop);
    shop.on_click.add(c.logic, opener(t.shop, t.shop_title, c.lang.inventory));
    Button& options = wired_button(c, items, "Options", "Options", kMenuButton, [] {});
    c.lang.options = caption_of(options);
    options.on_click.add(c.logic, opener(t.options, t.options_title, c.lang.options));

    SceneObject& bar = kit::box(menu, "More", {4 * kSmallButton.x + 3 * 24, kSmallButton.y});
    kit::at(bar, {0.5f, 0}, {0, 50});
    SceneObject& row = kit::row(bar, "Items", 24).object();
    c.lang.more_games = caption_of(wired_button(c, row, "More games", "More games", kSmallButton, [man] {
        if (man) man->Dev_page();
    }));
    Button& credits = wired_button(c, row, "Credits", "Credits", kSmallButton, [] {});
    c.lang.credits = caption_of(credits);
    credits.on_click.add(c.logic, opener(t.credits, t.credits_title, c.lang.credits));
    Ref<Start_sc_lang> lang(c.lang);
    Ref<Label> credits_close(t.credits_close);
    credits.on_click.add(c.logic, [lang, credits_close] {
        if (lang && credits_close && !lang->close.empty()) credits_close->text = lang->close;
    });
    Ref<Panel> language(t.language);
    Ref<Button> language_close(t.language_close);
    Button& language_btn = wired_button(c, row, "Language", "Language", kSmallButton, [language, language_close] {
        // Opened from the menu the table may be closed without a choice.
        if (!language) return;
        language->closable = true;
        if (language_close) language_close->object().set_active(true);
    });
    c.lang.language = caption_of(language_btn);
    language_btn.on_click.add(c.logic, opener(t.language ? Ref<SceneObject>(t.language->object()) : Ref<SceneObject>(),
                                              t.language_title, c.lang.language));
    c.lang.quit = caption_of(wired_button(c, row, "Quit", "Quit", kSmallButton, [man] {
        if (man) man->Exit();
    }));
}

// The battle set-up dialog: the lists on top, the campaign or survival part in the middle,
// close and continue at the bottom.
SceneObject& build_dialog(Cast& c, MenuTables& t) {
    kit::Modal m = kit::modal_table(c.canvas, "to_battle_tbl", "To battle", kDialogSize);
    m.panel.object().set_active(false);
    t.dialog_title = m.title;
    SceneObject& dlg = m.panel.object();
    auto& tbl = dlg.add<To_battle_tbl>();
    tbl.lang_txt = c.lang;

    // Mode and difficulty, side by side.
    SceneObject& lists = kit::box(m.body, "Lists", {1460, 90});
    SceneObject& lists_row = kit::row(lists, "Row", 30).object();
    tbl.battle_mode_txt = kit::label(lists_row, "battle_mode_txt", "Battle mode", 38, TextAlign::right, {260, 80});
    Dropdown& mode = kit::dropdown(lists_row, "battle_mode_drop", {"Campaign", "Survival"}, 0, {380, 80});
    c.lang.difficulty_txt = kit::label(lists_row, "difficulty_txt", "Difficulty", 38, TextAlign::right, {300, 80});
    Dropdown& diff = kit::dropdown(lists_row, "diff_drop", {"1", "2", "3", "4", "5"}, 0, {380, 80});
    tbl.battle_mode_drop = mode;
    tbl.diff_drop = diff;

    // Campaign: level list and reward, the enemies of the level.
    SceneObject& levels = kit::box(m.body, "levels_cont", {1460, 520});
    SceneObject& level_row = kit::box(levels, "Level", {1460, 90});
    kit::at(level_row, {0.5f, 1});
    SceneObject& level_items = kit::row(level_row, "Row", 30).object();
    tbl.level_txt = kit::label(level_items, "level_txt", "Level", 38, TextAlign::right, {260, 80});
    Dropdown& level = kit::dropdown(level_items, "levels_drop", std::vector<std::string>(To_battle_tbl::kLevelCount),
                                    0, {380, 80});
    tbl.levels_drop = level;
    Label& reward = kit::label(level_items, "reward_txt", "Reward: 5", 40, TextAlign::left, {500, 80});
    reward.color = kit::theme().accent;
    tbl.reward_txt = reward;
    Label& enemies = kit::label(levels, "enemies_txt", "Enemies", 38, TextAlign::center, {1460, 60});
    kit::at(enemies, {0.5f, 1}, {0, -110});
    tbl.enemies_txt = enemies;
    SceneObject& figures = kit::box(levels, "Figures", {1460, 340});
    kit::at(figures, {0.5f, 0});
    for (int k = 0; k < To_battle_tbl::kLevelCount; ++k) {
        SceneObject& group = kit::fill(figures, "enemies_" + std::to_string(k + 1));
        add_level_figures(c, group, k);
        group.set_active(k == 0);
        tbl.enemy_imgs.emplace_back(group);
    }
    tbl.levels_cont = levels;

    // Survival: the two score lines where the campaign part was.
    SceneObject& surv = kit::box(m.body, "surv_cont", {1460, 520});
    SceneObject& scores = kit::column(surv, "Scores", 30).object();
    scores.get<LayoutGroup>().align = LayoutGroup::Align::center;
    tbl.cur_score_txt = kit::label(scores, "cur_score_txt", "Current score: 0", 48, TextAlign::center, {1200, 80});
    tbl.high_score_txt = kit::label(scores, "high_score_txt", "High score: 0", 48, TextAlign::center, {1200, 80});
    surv.set_active(false);
    tbl.surv_cont = surv;

    // The lists' choices go to the dialog and the difficulty.
    Ref<To_battle_tbl> dialog(tbl);
    mode.on_change.add(tbl, [dialog](int v) { if (dialog) dialog->Set_lev_mode(v); });
    level.on_change.add(tbl, [dialog](int v) { if (dialog) dialog->Set_level(v); });
    diff.on_change.add(tbl, [](int v) { Difficulty::Set_diff(v); });

    SceneObject& buttons = kit::box(m.body, "Buttons", {900, 110});
    SceneObject& button_row = kit::row(buttons, "Row", 60).object();
    Ref<Panel> panel(m.panel);
    tbl.close_btn_txt = caption_of(wired_button(c, button_row, "Close", "Close", {420, 110}, [panel] {
        if (panel) panel->close();
    }));
    Ref<Start_scene_man> man(c.man);
    tbl.cont_btn_txt = caption_of(wired_button(c, button_row, "Continue", "Continue", {420, 110}, [man] {
        if (man) man->To_battle();
    }));
    return dlg;
}

// Volumes, the preference toggle, the block-button swap, the rating button and close.
SceneObject& build_options(Cast& c, MenuTables& t) {
    kit::Modal m = kit::modal_table(c.canvas, "options_tbl", "Options", kOptionsSize);
    m.panel.object().set_active(false);
    t.options_title = m.title;
    m.body.get<LayoutGroup>().spacing = 26;
    Slider& music = kit::slider(m.body, "music_vol", "Music volume", 0.5f, {960, 80});
    Slider& sound = kit::slider(m.body, "sound_vol", "Sound volume", 0.5f, {960, 80});
    c.lang.music_vol = music.object().parent()->find_child("Caption")->get<Label>();
    c.lang.sound_vol = sound.object().parent()->find_child("Caption")->get<Label>();
    c.man.mus_vol_slider = music;
    c.man.sound_vol_slider = sound;
    Ref<transfer_items> trans(c.trans);
    music.on_change.add(c.logic, [trans](float v) { if (trans) trans->Set_music(v); });
    sound.on_change.add(c.logic, [trans](float v) { if (trans) trans->Set_sound(v); });

    Toggle& ads = kit::toggle(m.body, "noAdsTog", "Personalised ads", true, {960, 80});
    c.lang.no_adsToggle_txt = ads.object().find_child("Label")->get<Label>();
    c.man.noAdsTog = ads;
    Ref<Start_scene_man> man(c.man);
    ads.on_change.add(c.logic, [man](bool on) { if (man) man->SetNoPersAds(on); });

    Toggle& swap = kit::toggle(m.body, "swap_block_buttons", "Swap the block buttons", false, {960, 80});
    c.lang.swap_btns_txt = swap.object().find_child("Label")->get<Label>();
    Inv_btn_option& swap_option = swap.object().add<Inv_btn_option>();
    Ref<Inv_btn_option> option(swap_option);
    swap.on_change.add(swap_option, [option](bool on) { if (option) option->Set_invert(on); });

    Ref<Rate_game> rate(c.logic.get<Rate_game>());
    c.lang.rate_opt_txt = caption_of(wired_button(c, m.body, "Rate", "Rate the game", {560, 100}, [rate] {
        if (rate) rate->Rate();
    }));
    Ref<Panel> panel(m.panel);
    c.lang.close_options_btn = caption_of(wired_button(c, m.body, "Close", "Close", {420, 100}, [panel] {
        if (panel) panel->close();
    }));
    return m.panel.object();
}

SceneObject& build_credits(Cast& c, MenuTables& t) {
    kit::Modal m = kit::modal_table(c.canvas, "credits_tbl", "Credits", kCreditsSize);
    m.panel.object().set_active(false);
    t.credits_title = m.title;
    m.body.get<LayoutGroup>().spacing = 4;
    const std::array<std::pair<const char*, ew::Ref<Label> Start_sc_lang::*>, 10> lines{{
        {"design_prod_txt", &Start_sc_lang::design_prod_txt},
        {"armor_design_txt", &Start_sc_lang::armor_design_txt},
        {"sword_design_txt", &Start_sc_lang::sword_design_txt},
        {"music_txt", &Start_sc_lang::music_txt},
        {"sounds_txt", &Start_sc_lang::sounds_txt},
        {"animation_sys_txt", &Start_sc_lang::animation_sys_txt},
        {"blood_gush_txt", &Start_sc_lang::blood_gush_txt},
        {"background_txt", &Start_sc_lang::background_txt},
        {"UI_txt", &Start_sc_lang::UI_txt},
        {"control_btns", &Start_sc_lang::control_btns},
    }};
    for (const auto& [name, field] : lines) {
        Label& l = kit::label(m.body, name, "", 34, TextAlign::center, {1300, 56});
        l.shrink_to_fit = true;
        c.lang.*field = l;
    }
    Ref<Panel> panel(m.panel);
    t.credits_close = caption_of(wired_button(c, m.body, "Close", "Close", {420, 96}, [panel] {
        if (panel) panel->close();
    }));
    return m.panel.object();
}

// The nine languages as flag buttons with the language's own name. At the first start the
// table cannot be closed before a choice; the first choice brings the one-time notice.
void build_language(Cast& c, MenuTables& t) {
    kit::Modal m = kit::modal_table(c.canvas, "select_lang_tbl", "Language", kLanguageSize);
    m.panel.object().set_active(false);
    c.lang.select_lang_tbl = m.panel.object();
    t.language = m.panel;
    t.language_close = m.close;
    t.language_title = m.title;
    const bool chosen = settings_keys::has(c.s.app().store(), settings_keys::lang);
    m.panel.closable = chosen;
    m.close.object().set_active(chosen);

    static constexpr std::array<const char*, 9> kNames = {"Русский",  "Українська", "English",
                                                          "Deutsch",  "Türkçe",     "Français",
                                                          "Polski",   "Português",  "Español"};
    using Choice = void (Start_sc_lang::*)();
    static constexpr std::array<Choice, 9> kChoices = {
        &Start_sc_lang::Russian, &Start_sc_lang::Ukranian, &Start_sc_lang::English,
        &Start_sc_lang::Deutsch, &Start_sc_lang::Turkish,  &Start_sc_lang::French,
        &Start_sc_lang::Polish,  &Start_sc_lang::Portugese, &Start_sc_lang::Espanol};
    SceneObject& grid = kit::grid(m.body, "Choices", {380, 110}, 24).object();
    Ref<Start_sc_lang> lang(c.lang);
    Ref<Panel> panel(m.panel);
    Ref<Button> close(m.close);
    Ref<warning_tbl> notice(t.notice);
    Ref<Label> notice_close(t.notice_close);
    Ref<names_prices> catalogue(c.logic.try_get<names_prices>());
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        Button& b = wired_button(c, grid, kNames[i], kNames[i], {380, 110}, [=] {
            if (!lang) return;
            (lang.get()->*kChoices[i])();
            if (catalogue) catalogue->Reset_names();  // the cards show them when next shown
            if (panel) {
                panel->closable = true;
                if (close) close->object().set_active(true);
                panel->close();
            }
            if (notice_close) notice_close->text = lang->close;
            if (notice) notice->Show_table();
        });
        SceneObject& flag = kit::box(b.object(), "Flag", {72, 48});
        kit::at(flag, {0, 0.5f}, {22, 0});
        b.object().find_child("Label")->get<UiRect>().stretch({0, 0}, {1, 1}, 104, 0, 14, 0);
        caption_of(b).wrap = false;  // a long name shrinks instead
        Image& img = flag.add<Image>();
        img.sprite = {"sprites/ui/flag_" + std::to_string(i) + ".svg"};
        img.preserve_aspect = true;
    }
}

// The one-time notice, filled by the texts loader.
void build_notice(Cast& c, MenuTables& t) {
    kit::Modal m = kit::modal_table(c.canvas, "warning_tbl", "Welcome!", kNoticeSize);
    m.panel.object().set_active(false);
    t.notice = m.panel.object().add<warning_tbl>();
    c.lang.warning_header = m.title;
    Label& text = kit::label(m.body, "warning_txt", "", 38, TextAlign::center, {1080, 300});
    c.lang.warning_txt = text;
    Ref<Panel> panel(m.panel);
    t.notice_close = caption_of(wired_button(c, m.body, "Close", "Close", {420, 100}, [panel] {
        if (panel) panel->close();
    }));
}

// The rating prompt: its offer and three answers; Rate_game shows it.
void build_rate(Cast& c) {
    kit::Modal m = kit::modal_table(c.canvas, "rate_tbl", "", kRateSize);
    m.panel.object().set_active(false);
    auto& rate = c.logic.get<Rate_game>();
    rate.rate_tbl = m.panel.object();
    auto& texts = m.panel.object().add<Rate_tbl_txt>();
    texts.lang = c.lang;
    texts.rate_offer = kit::label(m.body, "rate_offer", "", 38, TextAlign::center, {1000, 200});
    SceneObject& answers = kit::box(m.body, "Answers", {1000, 110});
    SceneObject& row = kit::row(answers, "Row", 30).object();
    Ref<Rate_game> r(rate);
    texts.rate_btn = caption_of(wired_button(c, row, "Rate", "Rate the game", {360, 110}, [r] { if (r) r->Rate(); }));
    texts.later_btn = caption_of(wired_button(c, row, "Later", "Later", {300, 110}, [r] { if (r) r->Later(); }));
    texts.never_btn = caption_of(wired_button(c, row, "Never", "Never", {300, 110}, [r] { if (r) r->Never(); }));
}

// Over everything while the battle loads: the text, the bar and the percentage.
void build_loading(Cast& c) {
    SceneObject& screen = kit::fill(c.canvas, "load_screen");
    Image& back = screen.add<Image>();
    back.color = {0.04f, 0.05f, 0.07f, 0.96f};
    back.raycast_target = true;
    screen.add<Panel>().modal = true;  // takes the focus, cannot be closed
    Label& text = kit::label(screen, "loading_txt", "Loading…", 64, TextAlign::center, {1200, 100});
    kit::at(text, {0.5f, 0.5f}, {0, 110});
    text.bold = true;
    c.lang.loading_txt = text;

    SceneObject& bar = kit::box(screen, "progress_bar", {1200, 50});
    Slider& progress = bar.add<Slider>();
    progress.interactable = false;
    progress.show_handle = false;
    progress.track_sprite = {"sprites/ui/bar_back.svg"};
    progress.fill_color = {0, 0, 0, 0};  // the image below draws the fill
    SceneObject& fill = kit::fill(bar, "Fill", 4);
    Image& fill_img = fill.add<Image>();
    fill_img.sprite = {"sprites/ui/bar_stamina.svg"};
    fill.add<Slide>().slider = progress;
    c.man.progress_bar = progress;

    Label& percent = kit::label(screen, "load_progress", "0%", 48, TextAlign::center, {600, 80});
    kit::at(percent, {0.5f, 0.5f}, {0, -90});
    c.man.load_progress_show_txt = percent;
    c.man.load_screen = screen;
    screen.set_active(false);
}

}  // namespace

namespace scenes {

void build_start_scene(Scene& s) {
    build_world(s);

    SceneObject& logic = s.create(scene_names::logic);
    auto& trans = logic.add<transfer_items>();
    auto& lang = logic.add<Start_sc_lang>();
    auto& man = logic.add<Start_scene_man>();
    logic.add<Difficulty>();
    logic.add<Time_saver>();
    logic.add<Rate_game>();
    man.trans_scr = trans;

    // Sounds: the click every button makes, and the menu music. Created after "Logic": the
    // menu's start sets the click to the cross-scene volume, and the click's own start must
    // come after it, so a first start plays it at full volume.
    SceneObject& click_obj = s.create(scene_names::button_sound);
    AudioSource& click = click_obj.add<AudioSource>();
    click.clip = "sounds/click.wav";
    click_obj.add<button_sound_set>();
    AudioSource& music = s.create("Music").add<AudioSource>();
    music.clip = "sounds/music_menu.wav";
    music.loop = true;
    music.play_on_start = true;
    man.music = music;
    man.btn_sound = click;

    SceneObject& arsenal = s.create(scene_names::weapon_images);
    auto& skins = arsenal.add<weapon_skins_man>();
    skins.swords = weapon_skins_man::sword_sprites();
    skins.daggers = weapon_skins_man::dagger_sprites();
    skins.helmets = weapon_skins_man::helmet_sprites();
    skins.armor = weapon_skins_man::armour_sprites();

    Cast c{s, logic, trans, lang, man, kit::canvas(s, "Canvas"), click};
    // Drawn in creation order: the menu at the bottom, the tables over it, the loading screen
    // over everything. The menu's buttons open the tables, so it is filled in after them.
    SceneObject& menu = kit::fill(c.canvas, "Menu");
    MenuTables t;
    t.dialog = build_dialog(c, t);
    t.options = build_options(c, t);
    t.credits = build_credits(c, t);
    scenes::ShopScreen shop = scenes::build_shop_screen(c.canvas, logic, click);
    t.shop = shop.screen;
    t.shop_title = shop.title;
    build_rate(c);
    build_notice(c, t);
    build_language(c, t);
    // Over the tables, under the loading screen: the floating gold texts.
    SceneObject& overlay = kit::fill(c.canvas, "Overlay");
    build_main_menu(c, t, menu, overlay);
    build_loading(c);
}

}  // namespace scenes
