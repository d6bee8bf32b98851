/*
 * Fills the battle set-up dialog and passes its choices on. on_enable writes the labels and list
 * options from the language texts and ends with Set_level(0), so that the shared level type
 * matches the freshly reset lists. Set_lev_mode and Set_level both write that same level type in
 * Scene_manager, so the later call wins. Without the language object on_enable returns at once and
 * leaves the dialog and the level type as they were.
 */
#include "frontend/To_battle_tbl.hpp"

#include <string>

#include "battle/Scene_manager.hpp"
#include "control/Difficulty.hpp"
#include "persistence/number_text.hpp"
#include "persistence/settings_keys.hpp"
#include "platform/app/app.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/scene_object.hpp"

namespace keys = settings_keys;

namespace {

void set_text(const ew::Ref<ew::Label>& label, const std::string& text) {
    if (ew::Label* l = label.get()) l->text = text;
}

void show(const ew::Ref<ew::SceneObject>& obj, bool on) {
    if (ew::SceneObject* o = obj.get()) o->set_active(on);
}

// Options and selection without the change event: opening the dialog must not store anything.
void fill(ew::Dropdown* drop, std::vector<std::string> options, int selection) {
    if (!drop) return;
    drop->options = std::move(options);
    drop->value = selection;
    drop->open = false;
}

// Level index 0..5 -> its level type; anything else plays the first level.
Levels level_type(int set) {
    // The campaign types are taken to follow level0 without gaps: index 3 gives level0 + 3, while
    // -1 and 6 both give level0.
    if (set < 0 || set >= To_battle_tbl::kLevelCount) return Level_enum::level0;
    return static_cast<Levels>(Level_enum::level0 + set);
}

}  // namespace

void To_battle_tbl::on_enable() {
    Start_sc_lang* lang = lang_txt.get();
    if (!lang) return;
    auto& store = app().store();

    // The containers are set back first, because the dialog may last have been left in survival
    // mode.
    show(levels_cont, true);
    show(surv_cont, false);
    set_text(battle_mode_txt, lang->battle_mode);
    fill(battle_mode_drop.get(), {lang->levels_mode, lang->survival_mode}, 0);
    set_text(close_btn_txt, lang->close);
    set_text(cont_btn_txt, lang->cont);
    set_text(level_txt, lang->level);

    if (ew::Dropdown* drop = levels_drop.get()) {
        std::vector<std::string> options;
        // The options already in the list decide how many levels are offered, so the count is
        // taken before fill replaces them. An empty list gets kLevelCount entries. With the word
        // "Level" and three options the result is "Level 1", "Level 2" and "Level 3".
        const std::size_t count = drop->options.empty() ? kLevelCount : drop->options.size();
        for (std::size_t i = 0; i < count; ++i) options.push_back(lang->level + " " + std::to_string(i + 1));
        fill(drop, std::move(options), 0);
    }
    set_text(reward_txt, lang->reward + " " + number_text::plain(Scene_manager::Get_level_reward(0)));
    set_text(enemies_txt, lang->enemies);
    set_text(cur_score_txt, lang->cur_score + ": " + number_text::plain(keys::get(store, keys::cur_score)));
    set_text(high_score_txt, lang->high_score + ": " + number_text::plain(keys::get(store, keys::high_score)));

    if (ew::Dropdown* drop = diff_drop.get()) {
        // A language file with fewer names than the list has options shows numbers instead of
        // reading past the names.
        const auto& names = lang->_diffNames();
        // The choice between names and numbers is made for the whole list, not per entry: five
        // options with four names show "1" to "5", never a mix.
        const std::size_t count = drop->options.empty() ? kDifficultyCount : drop->options.size();
        std::vector<std::string> options;
        for (std::size_t i = 0; i < count; ++i)
            options.push_back(names.size() >= count ? names[i] : std::to_string(i + 1));
        // The one list that opens on a stored selection instead of entry 0.
        fill(drop, std::move(options), Difficulty::_difficulty());
    }
    // fill raises no change event, so the level type and the enemy figures must be set explicitly.
    // This also replaces a survival type left by an earlier opening.
    Set_level(0);
}

void To_battle_tbl::Set_lev_mode(int set) {
    if (set == 0) {
        // Back from survival: the level still shown in the list is the one that plays.
        Set_level(levels_drop ? levels_drop->value : 0);
        show(levels_cont, true);
        show(surv_cont, false);
    } else {
        // The level list keeps its selection while hidden, which is what the other branch reads on
        // the way back. Figures and reward are left alone, since their container is hidden next.
        Scene_manager::Set_level_type(Level_enum::survival);
        show(levels_cont, false);
        show(surv_cont, true);
    }
}

void To_battle_tbl::Set_level(int set) {
    const Levels type = level_type(set);
    Scene_manager::Set_level_type(type);
    // Worked back from the type instead of using the argument, so figures and reward fit the level
    // really set: a request for 9 becomes level0 and therefore index 0.
    const int index = static_cast<int>(type) - Level_enum::level0;
    Set_enemy_imgs(index);
    if (Start_sc_lang* lang = lang_txt.get())
        set_text(reward_txt, lang->reward + " " + number_text::plain(Scene_manager::Get_level_reward(index)));
}

// An index with no matching group hides all the linked groups: with four groups, index 5 leaves
// none visible.
void To_battle_tbl::Set_enemy_imgs(int set) {
    for (std::size_t i = 0; i < enemy_imgs.size(); ++i) {
        ew::SceneObject* group = enemy_imgs[i].get();
        if (!group) continue;
        const bool want = static_cast<int>(i) == set;
        // Skips groups already in the wanted state, so choosing the same level again does not
        // re-activate its figures.
        if (group->active_self() != want) group->set_active(want);
    }
}

void To_battle_tbl::dump(ew::DumpWriter& out) const {
    out.field("levels", static_cast<int>(Scene_manager::levels));
    out.field("difficulty", Difficulty::_difficulty());
    out.field("reward_txt", reward_txt ? reward_txt->text : std::string());
}
