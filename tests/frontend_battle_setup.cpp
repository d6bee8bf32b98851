// The battle set-up dialog: what every opening shows, the level choices with their rewards and
// figure groups, survival with its score lines, the stored difficulty, and short language files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/Scene_manager.hpp"
#include "control/Difficulty.hpp"
#include "frontend/To_battle_tbl.hpp"
#include "localisation/Start_sc_lang.hpp"
#include "platform/core/scene.hpp"
#include "platform/store/settings_store.hpp"
#include "support/lang_stage.hpp"
#include "support/support.hpp"

using namespace ew;

namespace {

// The position in this list is the number stored under "diff": 2 reads "Normal" and 3 reads
// "Hard".
const std::vector<std::string> kEnglishDiffs = {"Very easy", "Easy", "Normal", "Hard", "Insane"};

// The dialog as the start scene wires it: English texts on "Logic" beside Difficulty, three
// lists whose change events call the dialog and Set_diff, six figure groups, the two parts.
struct BattleSetup : ::testing::Test, testing_support::LangStage {
    // These pointers are filled by the scene builder, so they are null until start() has run. The
    // scene owns the objects behind them.
    To_battle_tbl* tbl = nullptr;
    SceneObject* dialog = nullptr;
    Dropdown *mode = nullptr, *level = nullptr, *diff = nullptr;
    std::vector<SceneObject*> groups;
    Label *reward = nullptr, *cur = nullptr, *high = nullptr, *cont = nullptr, *close = nullptr;

    Label* label(Scene& s, SceneObject& parent, const std::string& name) {
        return &s.create(name, &parent).add<Label>();
    }

    // Only registers the scene; the builder runs when start() loads it. Tests therefore put their
    // stored values, or a language file of their own, between build() and start(). With own_assets
    // the test supplies the language files itself through write_lang().
    void build(bool own_assets = false) {
        open_app(own_assets);
        // Language 2 is English, the language of the texts that most tests here compare with.
        game().store().set_int("lang", 2);
        game().register_scene(0, {"start", [this](Scene& s) {
            SceneObject& logic = s.create("Logic");
            auto& lang = logic.add<Start_sc_lang>();
            logic.add<Difficulty>();
            dialog = &s.create("to_battle_tbl");
            // The object is switched off before the component is added, so the dialog opens for
            // the first time in open_dialog() and not while its fields are still unset.
            dialog->set_active(false);
            tbl = &dialog->add<To_battle_tbl>();
            tbl->lang_txt = lang;
            SceneObject& levels = s.create("levels_cont", dialog);
            SceneObject& surv = s.create("surv_cont", dialog);
            tbl->levels_cont = levels;
            tbl->surv_cont = surv;
            // The builder runs again at each load of the scene, so pointers to an earlier scene's
            // groups must go first.
            groups.clear();
            for (int i = 0; i < 6; ++i) {
                groups.push_back(&s.create("enemies" + std::to_string(i), &levels));
                tbl->enemy_imgs.emplace_back(groups.back());
            }
            mode = &s.create("mode", dialog).add<Dropdown>();
            // The captions start blank; only the number of entries is fixed here. The dialog has
            // to fill in the texts when it opens, which the tests check.
            mode->options = {"", ""};
            level = &s.create("level", &levels).add<Dropdown>();
            level->options.assign(6, "");
            diff = &s.create("diff", dialog).add<Dropdown>();
            diff->options.assign(5, "");
            tbl->battle_mode_drop = mode;
            tbl->levels_drop = level;
            tbl->diff_drop = diff;
            // The callbacks hold a Ref and test it before each call, so a change event with no
            // dialog behind it does nothing.
            Ref<To_battle_tbl> t(tbl);
            mode->on_change.add([t](int v) { if (t) t->Set_lev_mode(v); });
            level->on_change.add([t](int v) { if (t) t->Set_level(v); });
            // The difficulty goes straight to a static function and does not pass through the
            // dialog.
            diff->on_change.add([](int v) { Difficulty::Set_diff(v); });
            tbl->battle_mode_txt = label(s, *dialog, "mode_txt");
            tbl->close_btn_txt = close = label(s, *dialog, "close");
            tbl->cont_btn_txt = cont = label(s, *dialog, "cont");
            tbl->level_txt = label(s, levels, "level_txt");
            tbl->reward_txt = reward = label(s, levels, "reward");
            tbl->enemies_txt = label(s, levels, "enemies_txt");
            tbl->cur_score_txt = cur = label(s, surv, "cur");
            tbl->high_score_txt = high = label(s, surv, "high");
        }, {}});
    }
    // Needs build() first. The one frame after the load lets the new scene's components start
    // before a test looks at them.
    void start() {
        game().load_scene_now(0);
        app->frames(1);
    }
    // Switching off first makes each call a new opening, even when the dialog is still shown from
    // the last one.
    void open_dialog() {
        dialog->set_active(false);
        dialog->set_active(true);
    }
    // One flag for each group in level order. Comparing the whole list with only(k) catches a
    // second group left on as well as a missing one.
    std::vector<bool> shown_groups() const {
        std::vector<bool> out;
        for (auto* g : groups) out.push_back(g->active_self());
        return out;
    }
    // Expects k from 0 to 5, as the index is not checked. only(2) gives false, false, true, false,
    // false, false.
    static std::vector<bool> only(int k) {
        std::vector<bool> out(6, false);
        out[static_cast<std::size_t>(k)] = true;
        return out;
    }
    App& game() { return **app; }
};

TEST_F(BattleSetup, EveryOpeningStartsInCampaignAtTheFirstLevel) {
    build();
    game().store().set_int("diff", 2);
    start();
    // The value is static and outlives scenes, so the opening itself has to put it back to the
    // first level.
    Scene_manager::levels = Level_enum::survival;  // as a survival battle leaves it
    open_dialog();

    EXPECT_EQ(Scene_manager::levels, Level_enum::level0);
    EXPECT_TRUE(tbl->levels_cont->active_self());
    EXPECT_FALSE(tbl->surv_cont->active_self());
    EXPECT_EQ(mode->options, (std::vector<std::string>{"Campaign", "Survival"}));
    EXPECT_EQ(mode->value, 0);
    EXPECT_EQ(level->options,
              (std::vector<std::string>{"Level 1", "Level 2", "Level 3", "Level 4", "Level 5", "Level 6"}));
    EXPECT_EQ(level->caption(), "Level 1");
    EXPECT_EQ(reward->text, "Reward: 5");
    EXPECT_EQ(shown_groups(), only(0));
    EXPECT_EQ(cont->text, "Continue");
    EXPECT_EQ(close->text, "Close");
    EXPECT_EQ(cur->text, "Current score: 0");
    EXPECT_EQ(high->text, "High score: 0");
    EXPECT_EQ(diff->options, kEnglishDiffs);
    EXPECT_EQ(diff->value, 2);
    EXPECT_EQ(diff->caption(), "Normal");

    // Choices made in one opening are gone at the next; the difficulty stays as stored.
    level->set_value(4);
    // set_value() fires the change event, which calls Set_diff(3). The number is in the store at
    // once, without closing or confirming the dialog.
    diff->set_value(3);
    EXPECT_EQ(game().store().get_int("diff", -1), 3);
    open_dialog();
    EXPECT_EQ(Scene_manager::levels, Level_enum::level0);
    EXPECT_EQ(level->value, 0);
    EXPECT_EQ(diff->value, 3);
}

TEST_F(BattleSetup, OpeningStoresNothing) {
    build();
    start();
    open_dialog();
    // Showing the difficulty must not count as choosing it: the list stands at 0 while the key
    // stays absent.
    EXPECT_FALSE(game().store().has("diff"));
    EXPECT_EQ(diff->value, 0);
}

TEST_F(BattleSetup, EachLevelChoiceSetsItsTypeRewardAndFigures) {
    build();
    start();
    open_dialog();
    // Option 0 comes last because the list already stands at 0 after the opening; arriving from
    // option 5 makes it a real change. In each row the option, the level type and the figure group
    // share one index, while the caption counts from 1.
    const struct {
        int option;
        Levels type;
        const char* reward;
        int group;
    } cases[] = {
        {1, Level_enum::level1, "Reward: 20", 1}, {2, Level_enum::level2, "Reward: 35", 2},
        {3, Level_enum::level3, "Reward: 50", 3}, {4, Level_enum::level4, "Reward: 90", 4},
        {5, Level_enum::level5, "Reward: 150", 5}, {0, Level_enum::level0, "Reward: 5", 0},
    };
    for (const auto& c : cases) {
        level->set_value(c.option);
        EXPECT_EQ(Scene_manager::levels, c.type) << c.option;
        EXPECT_EQ(reward->text, c.reward) << c.option;
        EXPECT_EQ(shown_groups(), only(c.group)) << c.option;
    }
    // Called directly, since the list offers only the options 0 to 5.
    tbl->Set_level(9);  // no such option: the first level plays
    EXPECT_EQ(Scene_manager::levels, Level_enum::level0);
    EXPECT_EQ(reward->text, "Reward: 5");
}

TEST_F(BattleSetup, SurvivalSwapsThePartsAndShowsTheStoredScores) {
    build();
    // Both scores are stored before the scene loads and are read by the opening, so they are
    // already right while the campaign part is still in front.
    game().store().set_int("cur_score", 12);
    game().store().set_int("high_score", 40);
    start();
    open_dialog();
    EXPECT_EQ(cur->text, "Current score: 12");
    EXPECT_EQ(high->text, "High score: 40");
    // The change event calls Set_lev_mode(1), which sets the level type and swaps the two parts
    // together.
    mode->set_value(1);
    EXPECT_EQ(Scene_manager::levels, Level_enum::survival);
    EXPECT_FALSE(tbl->levels_cont->active_self());
    EXPECT_TRUE(tbl->surv_cont->active_self());
}

TEST_F(BattleSetup, BackFromSurvivalPlaysTheLevelStillShown) {
    build();
    start();
    open_dialog();
    // Option 3 is captioned "Level 4". Survival replaces the level type but leaves this list
    // alone, so going back takes level3 from the list and not level0.
    level->set_value(3);
    mode->set_value(1);
    mode->set_value(0);
    EXPECT_EQ(Scene_manager::levels, Level_enum::level3);
    EXPECT_EQ(level->caption(), "Level 4");
    EXPECT_EQ(reward->text, "Reward: 50");
    EXPECT_EQ(shown_groups(), only(3));
    EXPECT_TRUE(tbl->levels_cont->active_self());
    EXPECT_FALSE(tbl->surv_cont->active_self());
}

TEST_F(BattleSetup, ALanguageFileWithFewerDifficultyNamesShowsNumbers) {
    build(true);
    // Written after the app is open and before the scene loads. The file names three of the five
    // difficulties, and then all five entries become numbers, never a mix. The stored 4 is the
    // fifth entry, so its caption is "5". The level captions still use the file's own word:
    // "Stage" gives "Stage 1".
    write_lang("EN",
               "<Texts><level name=\"Stage\"/><very_easy name=\"Soft\"/><easy name=\"Mild\"/>"
               "<normal name=\"Fair\"/></Texts>");
    game().store().set_int("diff", 4);
    start();
    open_dialog();
    EXPECT_EQ(diff->options, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(diff->caption(), "5");
    EXPECT_EQ(level->caption(), "Stage 1");
}

}  // namespace
