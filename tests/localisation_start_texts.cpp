// The start scene's texts: first start, language choice, where every key lands, the file-format
// rules, failed loads, and the start-scene panels that copy texts when they open.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "localisation/Help_txt_templ.hpp"
#include "localisation/No_money_tbl_txt.hpp"
#include "localisation/Rate_tbl_txt.hpp"
#include "localisation/Start_sc_lang.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/xml.hpp"
#include "platform/store/settings_store.hpp"
#include "support/lang_stage.hpp"
#include "support/support.hpp"

using namespace ew;
using testing_support::TempDir;
using testing_support::TestApp;
using S = Start_sc_lang;

namespace {

// The position of a name here is the number kept in the store under "lang", so the order matters:
// index 3 is "DE" and index 5 is "FR". Tests look up the expected file with kFiles[index].
const std::vector<std::string> kFiles = {"rus", "ukr", "EN", "DE", "TR", "FR", "PL", "PT", "ES"};

// Every label field of Start_sc_lang with the key it shows.
struct LabelCase {
    // A key may stand in several entries: "close" fills two labels and "help_btn" four, so the key
    // does not identify an entry. The member pointer lets one loop check the fields on whichever
    // Start_sc_lang the current scene holds.
    const char* key;
    Ref<Label> S::*field;
};
// For fields named exactly like their key: the name becomes both the key string and the member
// pointer. Fields whose name differs from their key, such as rate_opt_txt with "rate_txt", are
// written out by hand in the table.
#define SAME(f) LabelCase{#f, &S::f}
const std::vector<LabelCase> kLabels = {
    SAME(to_battle), SAME(inventory), SAME(options), SAME(tutorial), SAME(more_games), SAME(quit),
    SAME(loading_txt), SAME(music_vol), SAME(sound_vol), SAME(credits), SAME(language),
    {"close", &S::close_options_btn}, {"close", &S::close_inv_btn}, SAME(no_money_txt),
    {"noPersAds", &S::no_adsToggle_txt}, SAME(swap_btns_txt), SAME(design_prod_txt), SAME(armor_design_txt),
    SAME(sword_design_txt), SAME(music_txt), SAME(sounds_txt), SAME(animation_sys_txt),
    SAME(blood_gush_txt), SAME(background_txt), SAME(UI_txt), SAME(control_btns),
    {"help_btn", &S::sword_help_btn_txt}, {"help_btn", &S::dagger_help_btn_txt},
    {"help_btn", &S::armor_help_btn_txt}, {"help_btn", &S::helemets_help_btn_txt},
    SAME(warning_header), SAME(warning_txt), {"difficulty", &S::difficulty_txt},
    {"rate_txt", &S::rate_opt_txt}};
#undef SAME

// Every string field; each is filled by the key of its own name.
struct StringCase {
    const char* key;
    // Plain strings have no scene text to start from, so before a language is loaded the tests
    // expect them to be empty, where labels still show "scene:<key>".
    std::string S::*field;
};
#define F(f) StringCase{#f, &S::f}
// Some keys are here and in kLabels too: "close" fills a string and two labels, "rate_txt" a
// string and the options' rating label. The five difficulty keys are absent because their texts go
// into the list that _diffNames() returns.
const std::vector<StringCase> kStrings = {
    F(damage), F(armor_piercing), F(price), F(buy_txt), F(equip_txt), F(rech_time), F(armor), F(weight), F(none),
    F(s_rusty_name), F(s_simple_name), F(s_nordic_name), F(s_falsh_name), F(s_chin_name), F(s_serg_name),
    F(s_curv_name), F(s_rapier_name), F(s_sabre_name), F(s_knight_name), F(s_kat_name), F(s_rapier_of_name),
    F(s_heavy_name), F(s_esp_name), F(s_ork_name), F(s_elf_name), F(s_baron_name), F(s_dark_name),
    F(s_death_name), F(s_doom_name), F(s_demon_name), F(s_light_name), F(s_l_saber_gr_name),
    F(s_l_saber_red_name), F(d_knife_name), F(d_b_knife_name), F(d_curv_name), F(d_sold_name), F(d_of_name),
    F(d_velm_name), F(d_stilet_name), F(d_surik_name), F(d_axe_name), F(d_h_axe_name), F(d_knight_name),
    F(d_ork_name), F(d_elf_name), F(d_dec_name), F(d_gold_name), F(d_run_name), F(d_dark_name), F(d_flame_name),
    F(h_band_name), F(h_leather_name), F(h_serg_name), F(h_elf_name), F(h_legion_name), F(h_offic_name),
    F(h_sam_name), F(h_baron_name), F(h_crus_name), F(h_shadow_name), F(h_lord_name), F(h_dem_name),
    F(ar_kimono_name), F(ar_leather_name), F(ar_serg_name), F(ar_elf_name), F(ar_legion_name),
    F(ar_offic_name), F(ar_sam_name), F(ar_chain_name), F(ar_crus_name), F(ar_shadow_name), F(ar_lord_name),
    F(ar_demon_name), F(swords_help_msg), F(daggers_help_msg), F(armor_help_msg), F(helmets_help_msg),
    F(rate_txt), F(never_txt), F(later_txt), F(rate_offer_txt), F(stamina_price), F(battle_mode),
    F(levels_mode), F(survival_mode), F(cont), F(level), F(reward), F(enemies), F(cur_score), F(high_score),
    F(close)};
#undef F

// Index order of the difficulties: the tests build the expected _diffNames() by walking this list,
// so "insane" must be found at index 4.
const std::vector<std::string> kDiffKeys = {"very_easy", "easy", "normal", "hard", "insane"};

// Key -> text of a packaged file, last occurrence winning (as the game reads it).
std::map<std::string, std::string> packaged(const std::string& file) {
    // A file that does not parse gives an empty map, and the at() calls in the tests then throw,
    // so a broken packaged file fails the test instead of comparing empty texts.
    const auto doc = xml::parse(testing_support::read_text(std::string(EDGEWISE_ASSETS) + "/Lang/" + file));
    std::map<std::string, std::string> out;
    // Plain assignment is what makes a later duplicate replace an earlier one. An element without
    // a name attribute is entered with an empty text, not left out.
    if (doc) xml::walk(*doc, [&](const xml::Element& e) { out[e.name] = e.attribute("name").value_or(""); });
    return out;
}

// A language file from key/text pairs, in the order given.
std::string lang_xml(const std::vector<std::pair<std::string, std::string>>& entries) {
    // Keys and texts are inserted without escaping, so callers must pass texts free of quotes,
    // ampersands and angle brackets. The pair {"quit", "Quit"} becomes the element quit with
    // name="Quit".
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Texts>\n";
    for (const auto& [k, v] : entries) s += "  <" + k + " name=\"" + v + "\"/>\n";
    return s + "</Texts>\n";
}

// A file that gives every start key the text "<prefix><key>".
std::string marked_file(const std::string& prefix) {
    // Because a text holds its own key, a text that lands in the wrong field is recognisable: with
    // the prefix "en:", the quit label must read "en:quit". Entries follow the loader's key order,
    // which also settles the order of the difficulty names.
    std::vector<std::pair<std::string, std::string>> e;
    for (auto k : lang_file::key_order<S>(S::keys())) e.emplace_back(std::string(k), prefix + std::string(k));
    return lang_xml(e);
}

int error_lines() {
    // Counts the matching lines still held in the log's tail, whichever load wrote them. A test
    // that wants the errors of one step must clear the tail just before it.
    int n = 0;
    for (const auto& line : logging::tail())
        if (line.find("language not loaded") != std::string::npos) ++n;
    return n;
}

// A start scene: "Logic" with the texts component, one label object per label field (each
// showing "scene:<key>"), the inactive selection table, and the start-scene panels, closed.
struct StartScene : ::testing::Test, testing_support::LangStage {
    // These pointers refer to objects of the scene made by build(). After app.reset() they are
    // stale until build() runs again, which is why the looping tests call both in each round.
    S* lang = nullptr;
    SceneObject* select_tbl = nullptr;
    std::map<std::string, SceneObject*> panels;
    // Keyed by panel name for the four help panels, which have one label each, and by a label name
    // such as "never_btn" for the rating and money panels.
    std::map<std::string, Label*> panel_labels;


    Label& label_obj(Scene& s, SceneObject* parent, const std::string& name, const std::string& text) {
        Label& l = s.create(name, parent).add<Label>();
        l.text = text;
        return l;
    }

    template <class Panel>
    Panel& panel(Scene& s, const std::string& name) {
        SceneObject& obj = s.create(name);
        // Switched off before the component is added, so the panel cannot open while its lang and
        // label pointers are still unset. The caller sets them on the returned reference, and
        // reopen() does the first opening.
        obj.set_active(false);
        panels[name] = &obj;
        return obj.add<Panel>();
    }

    // Call after open_app(), and after putting a language in the store if the test needs one: the
    // scene is loaded at the end of this method, and a stored language is picked up during that
    // load.
    void build() {
        game().register_scene(0, {"start", [this](Scene& s) {
            SceneObject& logic = s.create("Logic");
            lang = &logic.add<S>();
            select_tbl = &s.create("select_lang_tbl");
            select_tbl->set_active(false);
            lang->select_lang_tbl = select_tbl;
            int i = 0;
            // The running number keeps object names distinct where keys repeat: the two "close"
            // labels become label11 and label12, both starting as "scene:close". The "scene:" mark
            // shows later whether a load has touched the label.
            for (const auto& c : kLabels)
                lang->*c.field = label_obj(s, &logic, "label" + std::to_string(i++), std::string("scene:") + c.key);

            // The panel type is a template argument and must be known at compile time, so the loop
            // carries a number and the branches below turn it into a type. All four are then wired
            // through their common base, Help_txt_templ.
            for (auto [name, make] : std::vector<std::pair<std::string, int>>{
                     {"swords_help", 0}, {"daggers_help", 1}, {"armor_help", 2}, {"helmets_help", 3}}) {
                Help_txt_templ* h = nullptr;
                if (make == 0) h = &panel<Swords_help_txt>(s, name);
                if (make == 1) h = &panel<Daggers_help_txt>(s, name);
                if (make == 2) h = &panel<Armor_help_txt>(s, name);
                if (make == 3) h = &panel<Helmets_help_txt>(s, name);
                h->lang = lang;
                // One assignment gives the label to the panel and to the test's map. It relies on
                // panel() having already entered the object in panels, since the label is created
                // as its child.
                h->help_txt = panel_labels[name] = &label_obj(s, panels[name], name + "_txt", "scene");
            }
            auto& rate = panel<Rate_tbl_txt>(s, "rate_tbl");
            rate.lang = lang;
            rate.rate_btn = panel_labels["rate_btn"] = &label_obj(s, panels["rate_tbl"], "rate", "scene");
            rate.never_btn = panel_labels["never_btn"] = &label_obj(s, panels["rate_tbl"], "never", "scene");
            rate.later_btn = panel_labels["later_btn"] = &label_obj(s, panels["rate_tbl"], "later", "scene");
            rate.rate_offer = panel_labels["rate_offer"] = &label_obj(s, panels["rate_tbl"], "offer", "scene");
            auto& money = panel<No_money_tbl_txt>(s, "no_money_tbl");
            money.lang = lang;
            money.close_btn = panel_labels["money_close"] = &label_obj(s, panels["no_money_tbl"], "close", "scene");
        }, {}});
        game().load_scene_now(0);
    }
    void reopen(const std::string& name) {
        // Switching off first matters when the panel is already open: switching on an active
        // object would be no new opening, and the texts would not be copied again.
        panels[name]->set_active(false);
        panels[name]->set_active(true);
    }
    std::string text_of(Ref<Label> S::*field) const { return (lang->*field)->text; }
    App& game() { return **app; }
    SettingsStore& store() { return game().store(); }
};

}  // namespace

// With no "lang" in the store the table opens and nothing is loaded or stored by default. Choosing
// a language then stores its index and fills labels, strings and difficulty names in the same
// call, without reloading the scene.
TEST_F(StartScene, FirstStartShowsTheSelectionTableAndReadsNothing) {
    open_app(false);
    build();
    EXPECT_TRUE(select_tbl->active_self());
    for (const auto& c : kLabels) EXPECT_EQ(text_of(c.field), std::string("scene:") + c.key) << c.key;
    for (const auto& c : kStrings) EXPECT_EQ(lang->*c.field, "") << c.key;
    EXPECT_TRUE(lang->_diffNames().empty());
    EXPECT_FALSE(store().has("lang"));
    EXPECT_EQ(error_lines(), 0);

    lang->Deutsch();
    EXPECT_EQ(store().get_int("lang", -1), 3);
    const auto de = packaged("DE");
    EXPECT_EQ(text_of(&S::to_battle), de.at("to_battle"));
    EXPECT_EQ(lang->s_rusty_name, de.at("s_rusty_name"));
    std::vector<std::string> names;
    for (const auto& k : kDiffKeys) names.push_back(de.at(k));
    EXPECT_EQ(lang->_diffNames(), names);
}

TEST_F(StartScene, StoredLanguageLoadsWhenTheSceneIsCreated) {
    open_app(false);
    // Must come before build(), which loads the scene. Index 5 is "FR", and having a stored value
    // also keeps the selection table closed.
    store().set_int("lang", 5);
    build();
    EXPECT_FALSE(select_tbl->active_self());
    EXPECT_EQ(text_of(&S::quit), packaged("FR").at("quit"));
}

// Each of the nine choices stores its own index and shows its own file.
TEST_F(StartScene, EachChoiceStoresItsIndexAndLoadsItsFile) {
    open_app(false);
    build();
    const std::vector<std::pair<void (S::*)(), int>> choices = {
        {&S::Russian, 0}, {&S::Ukranian, 1}, {&S::English, 2}, {&S::Deutsch, 3}, {&S::Turkish, 4},
        {&S::French, 5}, {&S::Polish, 6}, {&S::Portugese, 7}, {&S::Espanol, 8}};
    // All choices run on one scene, so each load has to replace the texts of the one before. One
    // label and one string are sampled per language; EveryKeyReachesItsTargets covers the
    // remaining fields.
    for (const auto& [choose, index] : choices) {
        (lang->*choose)();
        EXPECT_EQ(store().get_int("lang", -1), index);
        const auto file = packaged(kFiles[index]);
        EXPECT_EQ(text_of(&S::options), file.at("options")) << kFiles[index];
        EXPECT_EQ(lang->high_score, file.at("high_score")) << kFiles[index];
    }
}

// Every key writes the targets it names and nothing else: each text carries its key.
TEST_F(StartScene, EveryKeyReachesItsTargets) {
    open_app(true);
    write_lang("EN", marked_file("en:"));
    // Loading through the store instead of a choice method shows that the start-up path fills the
    // same targets.
    store().set_int("lang", 2);
    build();
    for (const auto& c : kLabels) EXPECT_EQ(text_of(c.field), std::string("en:") + c.key) << c.key;
    for (const auto& c : kStrings) EXPECT_EQ(lang->*c.field, std::string("en:") + c.key) << c.key;
    std::vector<std::string> names;
    for (const auto& k : kDiffKeys) names.push_back("en:" + k);
    EXPECT_EQ(lang->_diffNames(), names);
}

TEST_F(StartScene, FormatRules) {
    // The expected values describe the state after two loads, the marked English file and then
    // this one. A value starting with "en:" therefore means that the second file left that field
    // alone.
    struct Case {
        const char* what;
        std::string file;
        std::string quit, to_battle, ui_txt, damage;  // expected texts after EN, then this file
        // Expected difficulty names after the second file alone. Unlike the other texts they are
        // not carried over: a file without difficulty keys leaves the list empty, although English
        // had just put five names in it.
        std::vector<std::string> diff;
    };
    const std::vector<std::string> en_diff = {"en:very_easy", "en:easy", "en:normal", "en:hard", "en:insane"};
    const std::string head = "<?xml version=\"1.0\"?><Texts>";
    const std::vector<Case> cases = {
        {"a key spelled in another case is no key",
         head + "<ui_txt name=\"lower\"/><Quit name=\"Q\"/></Texts>", "en:quit", "en:to_battle", "en:UI_txt", "en:damage", {}},
        {"a missing key keeps the previous language's text",
         head + "<to_battle name=\"zum Kampf\"/></Texts>", "en:quit", "zum Kampf", "en:UI_txt", "en:damage", {}},
        {"content without a name attribute gives an empty text",
         head + "<quit>Beenden</quit><damage lang=\"de\">Schaden</damage></Texts>", "", "en:to_battle", "en:UI_txt", "", {}},
        {"the last occurrence wins",
         head + "<quit name=\"one\"/><quit name=\"two\"/></Texts>", "two", "en:to_battle", "en:UI_txt", "en:damage", {}},
        {"entries count at any depth, the root included",
         "<quit name=\"root\"><a><b><to_battle name=\"deep\"/></b></a><!-- c --><?pi x?></quit>", "root", "deep",
         "en:UI_txt", "en:damage", {}},
        {"difficulty names stand in file order",
         head + "<easy name=\"E\"/><very_easy name=\"VE\"/><normal name=\"N\"/><hard name=\"H\"/><insane name=\"I\"/></Texts>",
         "en:quit", "en:to_battle", "en:UI_txt", "en:damage", {"E", "VE", "N", "H", "I"}},
        {"a repeated difficulty key appends again",
         head + "<easy name=\"E1\"/><easy name=\"E2\"/></Texts>", "en:quit", "en:to_battle", "en:UI_txt", "en:damage",
         {"E1", "E2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh app per case keeps the stored language, the files and the texts of one case from
        // reaching the next.
        app.reset();
        open_app(true);
        write_lang("EN", marked_file("en:"));
        write_lang("DE", c.file);
        build();
        lang->English();
        ASSERT_EQ(lang->_diffNames(), en_diff);
        lang->Deutsch();
        EXPECT_EQ(text_of(&S::quit), c.quit);
        EXPECT_EQ(text_of(&S::to_battle), c.to_battle);
        EXPECT_EQ(text_of(&S::UI_txt), c.ui_txt);
        EXPECT_EQ(lang->damage, c.damage);
        // Names are appended as the file lists them and are not sorted by key: a file with easy
        // before very_easy gives "E", "VE", so index 0 then holds the easy name.
        EXPECT_EQ(lang->_diffNames(), c.diff);
        EXPECT_EQ(error_lines(), 0);
    }
}

TEST_F(StartScene, LoadingTwiceNeverDoublesTheDifficultyNames) {
    open_app(false);
    build();
    lang->English();
    lang->English();
    // Ten names here would mean that the second load appended to the first one's list instead of
    // starting afresh.
    ASSERT_EQ(lang->_diffNames().size(), 5u);
    EXPECT_EQ(lang->_diffNames()[4], packaged("EN").at("insane"));
}

// A choice whose file cannot be read changes nothing and says so once.
TEST_F(StartScene, UnreadableFileChangesNothing) {
    struct Case {
        const char* what;
        // nullopt and an empty string are different cases: with nullopt no file is written, while
        // the empty string makes a file of zero bytes. Both must count as a failed load.
        std::optional<std::string> bytes;  // the Spanish file; nullopt: none
    };
    const std::vector<Case> cases = {
        {"missing file", std::nullopt},
        {"malformed XML", std::string("<Texts><quit name=\"x\"></Texts>")},
        {"empty file", std::string("")},
        {"not text", std::string("<Texts><quit name=\"\xff\xfe\"/></Texts>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app.reset();
        open_app(true);
        write_lang("EN", marked_file("en:"));
        if (c.bytes) write_lang("ES", *c.bytes);
        store().set_int("lang", 2);
        build();
        ASSERT_EQ(text_of(&S::quit), "en:quit");
        // Drops what was logged while the app started and English loaded, so the count below
        // belongs to the Spanish attempt.
        logging::clear_tail();

        lang->Espanol();
        for (const auto& l : kLabels) EXPECT_EQ(text_of(l.field), std::string("en:") + l.key) << l.key;
        for (const auto& s : kStrings) EXPECT_EQ(lang->*s.field, std::string("en:") + s.key) << s.key;
        // The five English names must survive, so the old list may be dropped only once the new
        // file has proved readable. Clearing it first would leave it empty here.
        EXPECT_EQ(lang->_diffNames().size(), 5u);
        EXPECT_EQ(error_lines(), 1);
    }
}

// The game stores only 0..8; a damaged store may hold anything else.
TEST_F(StartScene, StoredIndexOutOfRangeKeepsTheScenesTexts) {
    // 9 is the first value past the last index, 8; -1 lies just below the range, and 1000 is far
    // outside it.
    for (int stored : {9, -1, 1000}) {
        SCOPED_TRACE(stored);
        app.reset();
        open_app(false);
        store().set_int("lang", stored);
        build();
        for (const auto& l : kLabels) EXPECT_EQ(text_of(l.field), std::string("scene:") + l.key) << l.key;
        EXPECT_TRUE(lang->_diffNames().empty());
        // The table depends on whether a language is stored, not on whether it is valid, so a
        // damaged value does not bring the choice back. The log line must name the bad number.
        EXPECT_FALSE(select_tbl->active_self());
        EXPECT_EQ(error_lines(), 1);
        EXPECT_TRUE(logging::tail_contains(std::to_string(stored)));
    }
}

// The options' rating button and the rating prompt's rate button show one text in every language.
TEST_F(StartScene, OptionsRatingButtonMatchesThePromptsRateButton) {
    open_app(false);
    build();
    const std::vector<void (S::*)()> choices = {&S::Russian, &S::Ukranian, &S::English, &S::Deutsch, &S::Turkish,
                                                &S::French,  &S::Polish,   &S::Portugese, &S::Espanol};
    for (std::size_t i = 0; i < choices.size(); ++i) {
        (lang->*choices[i])();
        // The prompt copies its texts when it opens, so without this it would still show the
        // previous round's language, while the options' label changes with the choice itself.
        reopen("rate_tbl");
        EXPECT_EQ(panel_labels["rate_btn"]->text, text_of(&S::rate_opt_txt)) << kFiles[i];
        EXPECT_EQ(text_of(&S::rate_opt_txt), packaged(kFiles[i]).at("rate_txt")) << kFiles[i];
    }
}

// The rate button follows rate_txt even when the file lists rate_txt before other keys or
// leaves it out (then the earlier language's text stays).
TEST_F(StartScene, RatingButtonIsSetAfterTheWholeFile) {
    open_app(true);
    write_lang("EN", lang_xml({{"rate_txt", "Rate"}, {"quit", "Quit"}}));
    write_lang("DE", lang_xml({{"quit", "Beenden"}}));
    build();
    lang->English();
    EXPECT_EQ(text_of(&S::rate_opt_txt), "Rate");
    // The German file has no rate_txt, so that string keeps "Rate" from English and the button,
    // set from it, must show "Rate" too, not an empty text.
    lang->Deutsch();
    EXPECT_EQ(text_of(&S::rate_opt_txt), "Rate");
}

// Panels copy their texts each time they open, so a language change shows on the next opening.
TEST_F(StartScene, PanelsShowTheCurrentLanguageEachTimeTheyOpen) {
    struct Case {
        const char* panel;
        // Name of the label in panel_labels, not of the scene object: "money_close" stands for the
        // object called "close" in no_money_tbl.
        const char* label;
        const char* key;
    };
    const std::vector<Case> cases = {
        {"swords_help", "swords_help", "swords_help_msg"},   {"daggers_help", "daggers_help", "daggers_help_msg"},
        {"armor_help", "armor_help", "armor_help_msg"},      {"helmets_help", "helmets_help", "helmets_help_msg"},
        {"rate_tbl", "rate_btn", "rate_txt"},                {"rate_tbl", "never_btn", "never_txt"},
        {"rate_tbl", "later_btn", "later_txt"},              {"rate_tbl", "rate_offer", "rate_offer_txt"},
        {"no_money_tbl", "money_close", "close"},
    };
    open_app(false);
    build();
    const auto en = packaged("EN");
    const auto pl = packaged("PL");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        lang->English();
        reopen(c.panel);
        EXPECT_EQ(panel_labels[c.label]->text, en.at(c.key));
        lang->Polish();
        // The panel is still open at this point, so it must keep the English text until reopen()
        // runs.
        EXPECT_EQ(panel_labels[c.label]->text, en.at(c.key)) << "changes only when it opens again";
        reopen(c.panel);
        EXPECT_EQ(panel_labels[c.label]->text, pl.at(c.key));
        // Guards the test itself: if both languages had the same text for this key, the checks
        // above would pass even when the panel copied nothing on reopening.
        ASSERT_NE(en.at(c.key), pl.at(c.key));
    }
}
