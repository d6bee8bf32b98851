#pragma once
// The battle set-up dialog: mode (campaign levels or survival), level and difficulty, with the
// chosen level's enemies and reward and the survival scores. It keeps no state of its own: the
// level type lives in Scene_manager, the difficulty in Difficulty. Every opening starts again
// in campaign mode at the first level, on the stored difficulty.
#include <vector>

#include "localisation/Start_sc_lang.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/controls.hpp"

class To_battle_tbl : public ew::Component {
public:
    static constexpr int kLevelCount = 6;       // campaign levels
    static constexpr int kDifficultyCount = 5;  // difficulty indices 0..4

    ew::Ref<Start_sc_lang> lang_txt;
    ew::Ref<ew::SceneObject> levels_cont;  // campaign part: level list, reward, enemy figures
    ew::Ref<ew::SceneObject> surv_cont;    // survival part: the score lines
    std::vector<ew::Ref<ew::SceneObject>> enemy_imgs;  // position k: the enemies of level index k
    ew::Ref<ew::Dropdown> battle_mode_drop;  // 0 campaign levels, 1 survival
    ew::Ref<ew::Dropdown> levels_drop;       // option i: level index i
    ew::Ref<ew::Dropdown> diff_drop;         // option i: difficulty index i
    ew::Ref<ew::Label> battle_mode_txt;
    ew::Ref<ew::Label> close_btn_txt;
    ew::Ref<ew::Label> cont_btn_txt;
    ew::Ref<ew::Label> level_txt;
    ew::Ref<ew::Label> reward_txt;
    ew::Ref<ew::Label> enemies_txt;
    ew::Ref<ew::Label> cur_score_txt;
    ew::Ref<ew::Label> high_score_txt;

    // The mode list's change: 0 campaign (the level list's current choice applies again), else
    // survival.
    void Set_lev_mode(int set);
    // The level list's change: level type, enemy figures and reward of level index `set`
    // (anything outside 0..5 plays the first level).
    void Set_level(int set);

    // The set-up, each time the dialog opens.
    void on_enable() override;
    const char* kind() const override { return "To_battle_tbl"; }
    void dump(ew::DumpWriter& out) const override;

private:
    // Shows exactly the figure group of level index `set`.
    void Set_enemy_imgs(int set);
};
