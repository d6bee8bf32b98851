// The battle scene's texts: which file a battle reads, where each key lands, failed loads, the
// tutorial panels (and the stamina drain), the pause table and the continue / to-menu labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "combat/Player_contr.hpp"
#include "localisation/Battle_tutorial.hpp"
#include "localisation/Cont_btn.hpp"
#include "localisation/No_money_tbl_txt.hpp"
#include "localisation/Pause_tbl.hpp"
#include "localisation/Start_sc_lang.hpp"
#include "localisation/Text_manager.hpp"
#include "localisation/To_menu_btn.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/xml.hpp"
#include "platform/store/settings_store.hpp"
#include "localisation/battle_texts.hpp"
#include "support/lang_stage.hpp"
#include "support/support.hpp"

using namespace ew;
using testing_support::TempDir;
using testing_support::TestApp;

namespace {

// The position is the number stored under "lang": 0 is rus, 2 EN, 3 DE, 4 TR, 7 PT. The tests
// below rely on this order.
const std::vector<std::string> kFiles = {"rus", "ukr", "EN", "DE", "TR", "FR", "PL", "PT", "ES"};

// Reads a shipped language file without going through Text_manager, which gives the tests an
// independent source for the expected texts. If the file cannot be parsed the map is empty, and
// the at() calls of the tests then throw.
std::map<std::string, std::string> packaged(const std::string& file) {
    const auto doc = xml::parse(testing_support::read_text(std::string(EDGEWISE_ASSETS) + "/Lang/" + file));
    std::map<std::string, std::string> out;
    if (doc) xml::walk(*doc, [&](const xml::Element& e) { out[e.name] = e.attribute("name").value_or(""); });
    return out;
}

// Keys become element names and values go into the attribute as they are, without escaping, so
// neither may contain quotes or markup characters.
std::string lang_xml(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Texts>\n";
    for (const auto& [k, v] : entries) s += "  <" + k + " name=\"" + v + "\"/>\n";
    return s + "</Texts>\n";
}

// Counts the failed loads still in the log's tail. A test that loops over several cases and
// expects 1 in each depends on the lines of the earlier cases being gone.
int error_lines() {
    int n = 0;
    for (const auto& line : logging::tail())
        if (line.find("language not loaded") != std::string::npos) ++n;
    return n;
}

// A human fighter that regains stamina every physics step by the fighter record's own rule.
class Regen_fighter : public Player_contr {
public:
    // Replaces the base class's step altogether, so that within a physics step this fighter does
    // nothing but regain stamina.
    void fixed_update() override { Stamina_restore(); }
    const char* kind() const override { return "Regen_fighter"; }
};

// The tutorial panels, each with the key of the message it shows (none: the scene's own text).
struct PanelCase {
    // Used as the name of the panel's object as well; its label is stored under the same name with
    // _txt added.
    const char* name;
    const char* key;  // nullptr: same in every language
    // A pointer to a member, so one table serves for whichever Text_manager is loaded:
    // texts->*p.expected reads the field.
    const std::string Text_manager::*expected;
};
const std::vector<PanelCase> kPanels = {
    {"Move_tutorial", "move_help_msg", &Text_manager::move_help_msg},
    {"Attack_tutorial", "attack_help_msg", &Text_manager::attack_help_msg},
    {"Upper_block_tutorial", nullptr, &Text_manager::upper_block_help_msg},
    {"Lower_block_tutorial", "lower_block_help_msg", &Text_manager::lower_block_help_msg},
    {"Kick_tutorial", "kick_help_msg", &Text_manager::kick_help_msg},
    {"Throw_tutorial", "throw_help_msg", &Text_manager::throw_help_msg},
    {"Bars_tutorial", nullptr, &Text_manager::bars_help_msg},
    {"Stamina_tut", "stamina_help", &Text_manager::stamina_help},
    {"End_tutorial", "end_help_msg", &Text_manager::end_help_msg},
};

// A battle scene: "Logic" with Text_manager and its three labels ("scene"), the human fighter,
// the tutorial panels (closed), the pause table (closed) with its labels, and a win table whose
// buttons' labels carry Cont_btn and To_menu_btn.
struct BattleScene : ::testing::Test, testing_support::LangStage {
    // This pointer and the ones below refer to objects owned by the loaded scene. They are good
    // until the app is reset or another scene is loaded, and build() sets them again.
    Text_manager* texts = nullptr;
    Regen_fighter* fighter = nullptr;
    std::map<std::string, SceneObject*> objects;
    std::map<std::string, Label*> labels;

    // Needs open_app() to have been called, since app is empty before that and after a reset.
    App& game() { return **app; }

    Label& label(Scene& s, SceneObject* parent, const std::string& name) {
        Label& l = s.create(name, parent).add<Label>();
        // A marker for an untouched label: a test that still finds "scene" knows that nothing has
        // written to it.
        l.text = "scene";
        labels[name] = &l;
        return l;
    }
    SceneObject& closed(Scene& s, const std::string& name) {
        SceneObject& o = s.create(name);
        // The object is closed before its components are added, so they do not go through an
        // opening until a test calls open().
        o.set_active(false);
        objects[name] = &o;
        return o;
    }
    template <class Panel>
    Panel& tutorial(Scene& s, const std::string& name) {
        // closed() has to come first, because it enters the object into the map from which the
        // next lines take the label's parent.
        Panel& p = closed(s, name).add<Panel>();
        p.text = texts;
        p.help_txt = label(s, objects[name], name + "_txt");
        return p;
    }

    // Loads the scene at once, and Text_manager reads its language during that load. The stored
    // number and the language files therefore have to be in place before this call.
    void build() {
        game().register_scene(1, {"battle", [this](Scene& s) {
            // The name matters: the Cont_btn and To_menu_btn labels get their texts by way of an
            // object called "Logic".
            SceneObject& logic = s.create("Logic");
            texts = &logic.add<Text_manager>();
            texts->player_name = label(s, &logic, "player_name");
            texts->enemy_name = label(s, &logic, "enemy_name");
            texts->to_menu_win_txt = label(s, &logic, "to_menu_win_txt");
            // Created ahead of the panels because Stamina_tut below is given this pointer.
            fighter = &s.create("bone_player").add<Regen_fighter>();

            tutorial<Move_tutorial>(s, "Move_tutorial");
            tutorial<Attack_tutorial>(s, "Attack_tutorial");
            tutorial<Upper_block_tutorial>(s, "Upper_block_tutorial");
            tutorial<Lower_block_tutorial>(s, "Lower_block_tutorial");
            tutorial<Kick_tutorial>(s, "Kick_tutorial");
            tutorial<Throw_tutorial>(s, "Throw_tutorial");
            tutorial<Bars_tutorial>(s, "Bars_tutorial");
            tutorial<Stamina_tut>(s, "Stamina_tut").player_scr = fighter;
            tutorial<End_tutorial>(s, "End_tutorial");

            Pause_tbl& pause = closed(s, "pause_tbl").add<Pause_tbl>();
            pause.lang = texts;
            pause.close_btn = label(s, objects["pause_tbl"], "pause_close");
            pause.to_menu_btn = label(s, objects["pause_tbl"], "pause_to_menu");
            pause.title = label(s, objects["pause_tbl"], "pause_title");

            SceneObject& win = closed(s, "win_tbl");
            label(s, &win, "cont_label").object().add<Cont_btn>();
            label(s, &win, "menu_label").object().add<To_menu_btn>();
            // These two check that opening the win table copes with a button object that has no
            // Label.
            s.create("bare_cont", &win).add<Cont_btn>();  // a button without a label
            s.create("bare_menu", &win).add<To_menu_btn>();
        }, {}});
        game().load_scene_now(1);
    }
    void open(const std::string& name) {
        // Closing first makes the next line a real change from closed to open even if the object
        // was open already; the texts are taken over at that moment.
        objects[name]->set_active(false);
        objects[name]->set_active(true);
    }
};

}  // namespace

// With no language chosen the battle reads the Russian file; otherwise the stored one.
TEST_F(BattleScene, ReadsTheFileOfTheStoredLanguageAndRussianWithoutOne) {
    // The pass with -1 stores nothing and stands for a player who has not chosen. Every pass opens
    // a new app, so no choice is left over from the pass before.
    for (int stored = -1; stored < 9; ++stored) {
        SCOPED_TRACE(stored);
        app.reset();
        open_app(true);
        // Each file carries its own name as the text, so the label shows which one was read: with
        // 3 stored it must say "file:DE", with nothing stored "file:rus".
        for (const auto& f : kFiles) write_lang(f, lang_xml({{"player_name", "file:" + f}}));
        if (stored >= 0) game().store().set_int("lang", stored);
        build();
        EXPECT_EQ(labels["player_name"]->text, "file:" + kFiles[stored < 0 ? 0 : stored]);
        // Can fail only in the pass without a stored number, where the key must still be missing
        // after the battle has loaded.
        EXPECT_FALSE(game().store().has("lang") && stored < 0) << "the battle never stores a choice";
    }
}

TEST_F(BattleScene, NoStoredLanguageShowsThePackagedRussianTexts) {
    open_app(false);
    build();
    const auto rus = packaged("rus");
    EXPECT_EQ(labels["player_name"]->text, rus.at("player_name"));
    EXPECT_EQ(labels["enemy_name"]->text, rus.at("enemy_name"));
    EXPECT_EQ(texts->stamina_help, rus.at("stamina_help"));
}

// Every battle key writes its targets; the two scene texts are never taken from a file.
TEST_F(BattleScene, EveryKeyReachesItsTargets) {
    open_app(true);
    std::vector<std::pair<std::string, std::string>> entries;
    // The keys come from Text_manager's own list, so a key added there gets into the file without
    // a change here. Its expected target still has to be added below.
    for (auto k : lang_file::key_order<Text_manager>(Text_manager::keys()))
        entries.emplace_back(std::string(k), "f:" + std::string(k));
    // These two are put into the file on purpose: the checks at the end show that the scene's own
    // texts win over them.
    entries.emplace_back("bars_help_msg", "from file");
    entries.emplace_back("upper_block_help_msg", "from file");
    write_lang("EN", lang_xml(entries));
    game().store().set_int("lang", 2);
    build();
    EXPECT_EQ(labels["player_name"]->text, "f:player_name");
    EXPECT_EQ(labels["enemy_name"]->text, "f:enemy_name");
    // The to_menu key has two targets, this label and the to_menu field checked below.
    EXPECT_EQ(labels["to_menu_win_txt"]->text, "f:to_menu");
    EXPECT_EQ(texts->close_btn, "f:close");
    EXPECT_EQ(texts->to_menu, "f:to_menu");
    EXPECT_EQ(texts->pause_title, "f:pause");
    EXPECT_EQ(texts->cont_btn, "f:cont");
    for (const auto& p : kPanels) {
        if (p.key) {
            EXPECT_EQ(texts->*p.expected, std::string("f:") + p.key) << p.name;
        }
    }
    EXPECT_EQ(texts->bars_help_msg, battle_texts::bars_help_msg);
    EXPECT_EQ(texts->upper_block_help_msg, battle_texts::upper_block_help_msg);
}

TEST_F(BattleScene, UnreadableLanguageKeepsTheScenesTexts) {
    struct Case {
        const char* what;
        int stored;
        std::optional<std::string> bytes;  // the German file; nullopt: none
    };
    // Valid numbers run from 0 to 8, so 9 is the first one past the end. For the missing file a
    // valid number is stored but nothing is written. The malformed text lacks its closing root
    // tag. The last case passes the length 4 explicitly, because its zero byte would otherwise end
    // the string after two bytes.
    const std::vector<Case> cases = {
        {"index past the last language", 9, std::nullopt},
        {"negative index", -3, std::nullopt},
        {"missing file", 3, std::nullopt},
        {"malformed XML", 3, std::string("<Texts><player_name name=\"x\"/>")},
        {"not text", 3, std::string("\x01\x02\x00\x03", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app.reset();
        open_app(true);
        if (c.bytes) write_lang("DE", *c.bytes);
        game().store().set_int("lang", c.stored);
        build();
        for (const char* l : {"player_name", "enemy_name", "to_menu_win_txt"}) EXPECT_EQ(labels[l]->text, "scene") << l;
        EXPECT_EQ(texts->stamina_help, "");
        // One failed load must give exactly one line in the log, neither silence nor a repeat.
        EXPECT_EQ(error_lines(), 1);
        open("pause_tbl");  // labels get the unchanged strings, and nothing breaks
        // Empty and not "scene": on opening, the pause table copies the manager's close_btn over
        // the label, and the failed load left that string empty.
        EXPECT_EQ(labels["pause_close"]->text, "");
    }
}

// Each panel shows its message when it opens; the bars and upper block panels show the scene's
// text whatever the language, every other panel follows the language and is translated.
TEST_F(BattleScene, TutorialPanelsShowTheirMessages) {
    const auto english = packaged("EN");
    for (int stored = 0; stored < 9; ++stored) {
        SCOPED_TRACE(kFiles[stored]);
        app.reset();
        open_app(false);
        game().store().set_int("lang", stored);
        build();
        const auto file = packaged(kFiles[stored]);
        for (const auto& p : kPanels) {
            open(p.name);
            const std::string& shown = labels[std::string(p.name) + "_txt"]->text;
            // For a panel with a key the expected text comes from the file itself, so a mistake in
            // Text_manager cannot hide. For the other two it comes from the manager's field and is
            // then compared with the constant as well.
            const std::string expected = p.key ? file.at(p.key) : std::string(texts->*p.expected);
            EXPECT_EQ(shown, expected) << p.name;
            if (!p.key) {
                const char* scene_text = std::string(p.name) == "Bars_tutorial" ? battle_texts::bars_help_msg
                                                                                 : battle_texts::upper_block_help_msg;
                EXPECT_EQ(shown, scene_text) << p.name;
            } else if (std::string(kFiles[stored]) != "EN") {
                // Catches an English text left in another language's file; the English file itself
                // is excepted, as it would be compared with itself.
                EXPECT_NE(shown, english.at(p.key)) << p.name << " is not translated";
            }
        }
    }
}

TEST_F(BattleScene, PanelsShowTheTextsTheSceneConfigured) {
    open_app(false);
    build();
    // Changed after the load but before the opening, which shows that the panel reads the
    // manager's field when it opens and keeps no earlier copy.
    texts->bars_help_msg = "Bars!";
    open("Bars_tutorial");
    EXPECT_EQ(labels["Bars_tutorial_txt"]->text, "Bars!");
}

TEST_F(BattleScene, PauseAndWinTablesTakeTheBattleTexts) {
    open_app(false);
    game().store().set_int("lang", 4);
    build();
    const auto tr = packaged("TR");
    open("pause_tbl");
    EXPECT_EQ(labels["pause_close"]->text, tr.at("close"));
    EXPECT_EQ(labels["pause_to_menu"]->text, tr.at("to_menu"));
    EXPECT_EQ(labels["pause_title"]->text, tr.at("pause"));
    open("win_tbl");
    EXPECT_EQ(labels["cont_label"]->text, tr.at("cont"));
    EXPECT_EQ(labels["menu_label"]->text, tr.at("to_menu"));
    // This label is filled when the scene loads, not when the table opens, but from the same key
    // as the button's label.
    EXPECT_EQ(labels["to_menu_win_txt"]->text, tr.at("to_menu"));
}

TEST_F(BattleScene, ButtonLabelsWithoutTheBattleTextsStayAsTheyAre) {
    open_app(false);
    build();
    // Must happen before open(), because the buttons look for the object when the table opens. An
    // inactive object is not found by find().
    game().scene()->find("Logic")->set_active(false);  // no "Logic" to be found
    open("win_tbl");
    EXPECT_EQ(labels["cont_label"]->text, "scene");
    EXPECT_EQ(labels["menu_label"]->text, "scene");
}

// The start scene's not-enough-gold table and the battle's pause table both say "close".
TEST_F(BattleScene, BothScenesCloseLabelsComeFromTheCloseKey) {
    open_app(true);
    // The file has just this one key, so both labels can have got the text from nowhere else.
    write_lang("PT", lang_xml({{"close", "Fechar!"}}));
    game().store().set_int("lang", 7);
    Label* money_close = nullptr;
    game().register_scene(0, {"start", [&](Scene& s) {
        Start_sc_lang& lang = s.create("Logic").add<Start_sc_lang>();
        SceneObject& tbl = s.create("no_money_tbl");
        // Closed until its lang and close_btn are set, as the table writes the label when it is
        // activated.
        tbl.set_active(false);
        No_money_tbl_txt& t = tbl.add<No_money_tbl_txt>();
        t.lang = lang;
        money_close = &s.create("close", &tbl).add<Label>();
        t.close_btn = money_close;
    }, {}});
    game().load_scene_now(0);
    // find_any is needed because the table is still inactive.
    game().scene()->find_any("no_money_tbl")->set_active(true);
    EXPECT_EQ(money_close->text, "Fechar!");

    // Loads the battle in place of the start scene, so money_close must not be used from here on.
    build();
    open("pause_tbl");
    EXPECT_EQ(labels["pause_close"]->text, "Fechar!");
}

// While the stamina panel is shown, stamina never stays at 90 or more into a second frame; once
// it closes, stamina climbs to its maximum again.
TEST_F(BattleScene, StaminaPanelKeepsDrainingStamina) {
    open_app(false);
    build();
    fighter->stamina = 0;
    // Starting from 0, 1.5 a step reaches 90 after 60 steps, so the ten seconds below hold several
    // climbs.
    fighter->stamina_res = 1.5f;  // per physics step
    open("Stamina_tut");

    // high_run counts the frames in a row with stamina at 90 or more, and drains the sudden falls
    // from one frame to the next. Values of 88.5, 90 and 0 give high_run 0, 1, 0 and one drain.
    int high_run = 0, longest_high_run = 0, drains = 0;
    float before = fighter->stamina;
    for (int frame = 0; frame < 60 * 10; ++frame) {
        app->frames(1);
        high_run = fighter->stamina >= 90 ? high_run + 1 : 0;
        longest_high_run = std::max(longest_high_run, high_run);
        // The margin of 50 singles out a fall from about 90 to 0; the small steps of the climb go
        // the other way.
        if (fighter->stamina < before - 50) ++drains;
        before = fighter->stamina;
    }
    // One high frame is allowed, since a physics step may lift stamina to 90 and the panel empty
    // it in the next frame.
    EXPECT_LE(longest_high_run, 1);
    EXPECT_GE(drains, 5) << "stamina should climb to 90 and drop to 0 again and again";

    // With the panel closed nothing drains the stamina, so the same regeneration must now get past
    // 90 and up to the maximum.
    objects["Stamina_tut"]->set_active(false);
    app->seconds(3);
    EXPECT_GE(fighter->stamina, fighter->max_stamina);
}
