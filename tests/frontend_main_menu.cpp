// The main menu: what the start scene sets when it starts, the volume sliders, the preference
// toggle, the loading sequence, the one-time notice, the small control helpers and the
// block-button setting.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "control/block_buttons_file.hpp"
#include "frontend/Inv_btn_option.hpp"
#include "frontend/Slide.hpp"
#include "frontend/Start_scene_man.hpp"
#include "frontend/Togglescript.hpp"
#include "frontend/button_sound_set.hpp"
#include "frontend/warning_tbl.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/files.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/xml.hpp"
#include "platform/store/settings_store.hpp"
#include "support/support.hpp"

using namespace ew;
using testing_support::TempDir;
using testing_support::TestApp;

namespace {

// Binary mode keeps the bytes as given on every platform. The stream is a temporary, so the file
// is flushed and closed when the statement ends and can be read on the next line.
void write_file(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Seven packaged files for the battle's background load: with the final step that makes eight
// steps, so the first frame shows 12.5 %.
const std::vector<std::string> kBattlePreload = {
    "Lang/EN", "Lang/DE", "Lang/FR", "Lang/ES", "Lang/PL", "Lang/PT", "Lang/TR"};

// A start scene wired as the game wires it, only smaller: "Logic" with the cross-scene state
// and the menu, the volume sliders calling Set_music / Set_sound, the toggle calling
// SetNoPersAds, a click sound with button_sound_set, the loading screen and the notice table.
struct Menu {
    // The scene owns all of these. They point into the scene built last and are replaced at each
    // load of the menu.
    Start_scene_man* man = nullptr;
    transfer_items* trans = nullptr;
    Slider* music_slider = nullptr;
    Slider* sound_slider = nullptr;
    Slider* bar = nullptr;
    Label* gold = nullptr;
    Label* percent = nullptr;
    Toggle* toggle = nullptr;
    AudioSource* music = nullptr;
    AudioSource* click = nullptr;
    SceneObject* load_screen = nullptr;
    warning_tbl* notice = nullptr;
};

struct MainMenu : ::testing::Test {
    std::optional<TestApp> app;
    Menu m;
    // Counts how often the battle scene was built, which tells one load from two even when both
    // end in the same scene.
    int battle_builds = 0;

    // May be called again in one test: emplace() destroys an app that is still there. The scenes
    // belong to the App, so they are registered anew each time.
    void open(AppOptions o = {}) {
        app.emplace(o);
        register_scenes();
    }

    void register_scenes() {
        (*app)->register_scene(0, {"start", [this](Scene& s) { build_start(s); }, {}});
        (*app)->register_scene(1, {"battle", [this](Scene& s) { ++battle_builds; s.create("Battle"); }, kBattlePreload});
    }

    void build_start(Scene& s) {
        // Coming back to the menu builds the scene again, so the pointers to the earlier scene are
        // dropped before any new one is set.
        m = {};
        SceneObject& logic = s.create("Logic");
        m.trans = &logic.add<transfer_items>();
        m.man = &logic.add<Start_scene_man>();
        m.man->trans_scr = m.trans;
        m.gold = &s.create("gold").add<Label>();
        m.man->gold_show = m.gold;
        m.music = &s.create("music").add<AudioSource>();
        m.man->music = m.music;
        SceneObject& click = s.create("ButtonSound");
        m.click = &click.add<AudioSource>();
        // Placed on the same object as the click's AudioSource, whose volume it sets. This is
        // separate from the menu's own slider and has its own default, as the first test shows.
        click.add<button_sound_set>();
        m.man->btn_sound = m.click;
        m.music_slider = &s.create("music_slider").add<Slider>();
        m.sound_slider = &s.create("sound_slider").add<Slider>();
        m.man->mus_vol_slider = m.music_slider;
        m.man->sound_vol_slider = m.sound_slider;
        // The callbacks capture a Ref and test it, so a control's event does nothing once the
        // component is gone.
        Ref<transfer_items> trans(m.trans);
        m.music_slider->on_change.add([trans](float v) { if (trans) trans->Set_music(v); });
        m.sound_slider->on_change.add([trans](float v) { if (trans) trans->Set_sound(v); });
        m.toggle = &s.create("noAdsTog").add<Toggle>();
        m.man->noAdsTog = m.toggle;
        Ref<Start_scene_man> man(m.man);
        m.toggle->on_change.add([man](bool on) { if (man) man->SetNoPersAds(on); });
        m.load_screen = &s.create("load_screen");
        // Hidden until a load starts. The bar and the percentage are its children and so appear
        // together with it.
        m.load_screen->set_active(false);
        m.man->load_screen = m.load_screen;
        m.bar = &s.create("progress_bar", m.load_screen).add<Slider>();
        m.percent = &s.create("percent", m.load_screen).add<Label>();
        m.man->progress_bar = m.bar;
        m.man->load_progress_show_txt = m.percent;
        SceneObject& notice = s.create("warning_tbl");
        // Off before the component is added: the notice must stay hidden until Show_table() turns
        // it on.
        notice.set_active(false);
        m.notice = &notice.add<warning_tbl>();
    }

    // The first star opens the optional, the second reaches the App inside the TestApp. open()
    // must have run before.
    App& game() { return **app; }
    SettingsStore& store() { return game().store(); }
    // A second call loads the scene afresh, which stands for coming back from a battle.
    void start_menu() {
        game().load_scene_now(0);
        app->frames(1);
    }
};

TEST_F(MainMenu, FirstStartShowsDefaultsAndStoresNothing) {
    open();
    // The time scale belongs to the App and not to a scene, so loading the menu does not reset it
    // by itself; the menu has to.
    game().time().set_time_scale(0.0f);  // as a paused battle leaves it
    start_menu();
    EXPECT_FLOAT_EQ(m.music_slider->value, 0.5f);
    // The slider and the click sound meet the same missing key but fall back differently, 0.5 here
    // and 1 for the click.
    EXPECT_FLOAT_EQ(m.sound_slider->value, 0.5f);
    EXPECT_FLOAT_EQ(m.music->volume, 0.5f);
    EXPECT_FLOAT_EQ(m.click->volume, 1.0f) << "a button sound with no stored volume plays at full volume";
    // The key is stored only for a refusal, so no key means that the toggle is on.
    EXPECT_TRUE(m.toggle->is_on);
    EXPECT_EQ(m.gold->text, "0");
    EXPECT_FLOAT_EQ(game().time().time_scale(), 1.0f);
    // Showing the values fires no change event, so nothing reaches the store.
    EXPECT_FALSE(store().has("snd_vol"));
    EXPECT_FALSE(store().has("mus_vol"));
    EXPECT_FALSE(store().has("NoPersAds"));
}

TEST_F(MainMenu, StoredValuesAreShownAndSlidersStoreAndApplyAtOnce) {
    open();
    store().set_float("mus_vol", 0.25f);
    // A stored 0 is a choice and not a gap: it must show as 0 and silence the click, without
    // falling back to 0.5 or 1.
    store().set_float("snd_vol", 0.0f);
    store().set_int("gold", 1250);
    store().set_int("NoPersAds", 1);
    start_menu();
    EXPECT_FLOAT_EQ(m.music_slider->value, 0.25f);
    EXPECT_FLOAT_EQ(m.sound_slider->value, 0.0f);
    EXPECT_FLOAT_EQ(m.music->volume, 0.25f);
    EXPECT_FLOAT_EQ(m.click->volume, 0.0f);
    EXPECT_FALSE(m.toggle->is_on);
    EXPECT_EQ(m.gold->text, "1250") << "plain digits, no grouping";

    // The change event calls Set_music(), which both stores the volume and applies it. No frame
    // runs before the checks, so all of this happens within the call.
    m.music_slider->set_value(0.75f);
    m.sound_slider->set_value(0.6f);
    EXPECT_FLOAT_EQ(store().get_float("mus_vol"), 0.75f);
    EXPECT_FLOAT_EQ(store().get_float("snd_vol"), 0.6f);
    EXPECT_FLOAT_EQ(m.music->volume, 0.75f);
    EXPECT_FLOAT_EQ(m.click->volume, 0.6f);

    // The gold label is brought up to date by a running frame, hence the frame before the check:
    // 1250 - 250 = 1000.
    m.trans->Change_gold(-250);
    app->frames(1);
    EXPECT_EQ(m.gold->text, "1000");
}

TEST_F(MainMenu, PreferenceToggleStoresOnlyWhileOff) {
    open();
    start_menu();
    m.toggle->set_on(false);
    // The default of -1 cannot be taken for the stored 1, so a missing key fails the check.
    EXPECT_EQ(store().get_int("NoPersAds", -1), 1);
    m.toggle->set_on(true);
    // Turning the toggle on removes the key rather than storing 0.
    EXPECT_FALSE(store().has("NoPersAds"));

    m.toggle->set_on(false);
    start_menu();  // back from a battle: the toggle follows the key
    EXPECT_FALSE(m.toggle->is_on);
    EXPECT_EQ(store().get_int("NoPersAds", -1), 1);
}

TEST_F(MainMenu, LoadingShowsProgressWithADecimalPointAndSwitchesOnce) {
    open();
    start_menu();
    // The flag is static and could still be set from an earlier tutorial, so To_battle() has to
    // clear it.
    transfer_items::tutorial = true;
    m.man->To_battle();
    EXPECT_FALSE(transfer_items::tutorial);
    EXPECT_TRUE(m.load_screen->active_self());
    EXPECT_EQ(m.percent->text, "0%") << "the first check is in the frame the load starts";

    // The first frame completes one step of eight, and the second frame's check shows it: 1 / 8 =
    // 0.125, written as "12.5%" beside a bar at 0.125.
    app->frames(2);  // the engine reports the first step at the end of the first frame
    EXPECT_EQ(m.percent->text, "12.5%");
    EXPECT_FLOAT_EQ(m.bar->value, 0.125f);

    // A second tap on either button while loading: no second load, the flag stays.
    m.man->Tutorial();
    // Both buttons are tried while the first load is under way, without a frame between them.
    m.man->To_battle();
    EXPECT_FALSE(transfer_items::tutorial);
    app->frames(5);
    EXPECT_EQ(game().active_scene_index(), 1) << "the first load ran on to its end";
    // A second load would have built the battle twice, although the active scene would look the
    // same.
    EXPECT_EQ(battle_builds, 1);
    EXPECT_FALSE(transfer_items::tutorial);
}

TEST_F(MainMenu, TutorialSetsItsFlag) {
    open();
    start_menu();
    m.man->Tutorial();
    EXPECT_TRUE(transfer_items::tutorial);
    // As many frames as the load has steps, seven files and the final one.
    app->frames(8);
    EXPECT_EQ(game().active_scene_index(), 1);
}

TEST_F(MainMenu, DeveloperPageAndQuit) {
    open();
    start_menu();
    m.man->Dev_page();
    ASSERT_EQ(game().opened_urls.size(), 1u);
    // Only the identifier within the address is checked, so the rest of the address may change
    // without breaking the test.
    EXPECT_NE(game().opened_urls[0].find(App::kIdentifier), std::string::npos);
    EXPECT_FALSE(game().quit_requested());
    // Exit() leaves a request on the App and returns, so the test can go on and read it.
    m.man->Exit();
    EXPECT_TRUE(game().quit_requested());
}

TEST_F(MainMenu, NoticeShowsOnceAcrossRestarts) {
    TempDir data;
    AppOptions o;
    // Both openings get this folder, so what the first one stores is there for the second.
    o.data_dir = data.path();
    open(o);
    start_menu();
    m.notice->Show_table();
    EXPECT_TRUE(m.notice->object().active_self());
    EXPECT_EQ(store().get_string("warning"), "warning");
    // Switched off by hand, as closing it would do. If the second call still showed the table, the
    // next check would see it.
    m.notice->object().set_active(false);
    m.notice->Show_table();
    EXPECT_FALSE(m.notice->object().active_self()) << "a second call in the same run";

    // The first app is closed before another one opens the same folder, as in a real restart.
    app.reset();
    open(o);  // the game started again on the same data folder
    start_menu();
    m.notice->Show_table();
    EXPECT_FALSE(m.notice->object().active_self());
}

TEST_F(MainMenu, FillFollowsItsSliderAndAnObjectShowsWhileItsToggleIsOff) {
    open();
    Image* fill = nullptr;
    Slider* slider = nullptr;
    Toggle* toggle = nullptr;
    SceneObject* mark = nullptr;
    game().register_scene(2, {"controls", [&](Scene& s) {
        slider = &s.create("slider").add<Slider>();
        SceneObject& f = s.create("fill");
        fill = &f.add<Image>();
        // Slide sits on the image's object and carries the slider's value over to the fill.
        f.add<Slide>().slider = slider;
        SceneObject& t = s.create("toggle");
        toggle = &t.add<Toggle>();
        toggle->is_on = true;
        mark = &s.create("mark");
        // Despite its name, the field takes the object to be shown and not a slider. It is the
        // reverse of the toggle: on hides the mark, off shows it.
        t.add<Togglescript>().Slider = mark;
    }, {}});
    game().load_scene_now(2);
    app->frames(1);
    EXPECT_FALSE(mark->active_self());
    slider->set_value(0.3f);
    toggle->set_on(false);
    // Both components get a frame to take over the new values before they are checked.
    app->frames(1);
    EXPECT_FLOAT_EQ(fill->fill, 0.3f);
    EXPECT_TRUE(mark->active_self());
}

// The block-button setting: it shows the file's state and writes the form the battle reads.
struct BlockButtons : MainMenu {
    Toggle* toggle = nullptr;
    Inv_btn_option* option = nullptr;
    // Needs open() first. Each call loads the scene again, so the new toggle shows what the file
    // holds at that moment and not what an earlier one was set to.
    void build() {
        game().register_scene(2, {"options", [this](Scene& s) {
            SceneObject& o = s.create("swap_blocks");
            toggle = &o.add<Toggle>();
            option = &o.add<Inv_btn_option>();
            Ref<Inv_btn_option> opt(option);
            toggle->on_change.add([opt](bool on) { if (opt) opt->Set_invert(on); });
        }, {}});
        game().load_scene_now(2);
        app->frames(1);
    }
    std::string path() { return game().data().path_of(block_buttons_file::kName); }
};

TEST_F(BlockButtons, ShowsTheFileAndWritesWhatTheBattleReads) {
    open();
    build();
    EXPECT_FALSE(toggle->is_on) << "no file: the buttons stay where they are";
    EXPECT_FALSE(game().data().exists(block_buttons_file::kName)) << "showing the state writes nothing";

    toggle->set_on(true);
    // The result is an optional, so this also fails when no value could be read, which a plain
    // bool would hide.
    EXPECT_EQ(block_buttons_file::read_invert(game().data()), std::optional<bool>(true));
    // Built again to show that the state comes back from the file.
    build();
    EXPECT_TRUE(toggle->is_on);
    toggle->set_on(false);
    EXPECT_EQ(block_buttons_file::read_invert(game().data()), std::optional<bool>(false));
}

TEST_F(BlockButtons, KeepsOtherContentAndMendsEveryElement) {
    open();
    // Two settings, one of them nested, and a foreign element. " true " still reads as true, while
    // "yes" is no valid value and is passed over, so the toggle starts on. Writing must then
    // correct both settings and leave the note alone.
    write_file(path(),
                                "<root><note keep=\"yes\"/><deep><btn_inv value=\" true \"/></deep>"
                                "<btn_inv value=\"yes\"/></root>");
    build();
    EXPECT_TRUE(toggle->is_on) << "the lower-case value with spaces counts; the bad one is skipped";
    toggle->set_on(false);
    const auto doc = xml::parse(testing_support::read_text(path()));
    ASSERT_TRUE(doc);
    int btn = 0, notes = 0;
    // The walk also reaches nested elements, so the setting inside "deep" is counted and checked
    // like the one at the top.
    xml::walk(*doc, [&](const xml::Element& e) {
        if (e.name == "btn_inv") {
            ++btn;
            EXPECT_EQ(e.attribute("value"), std::optional<std::string>("False"));
        }
        if (e.name == "note") ++notes;
    });
    EXPECT_EQ(btn, 2);
    EXPECT_EQ(notes, 1);

    // Text that is not valid XML reads like a missing file: the toggle is off. The next change
    // writes a new file in its place.
    write_file(path(), "<broken");
    build();
    EXPECT_FALSE(toggle->is_on);
    toggle->set_on(true);
    EXPECT_EQ(block_buttons_file::read_invert(game().data()), std::optional<bool>(true)) << "a broken file is replaced";
}

}  // namespace
