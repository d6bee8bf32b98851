#pragma once
// The battle HUD: both fighters' health and stamina bars, the low-stamina glow of the human
// fighter's bar with its sound, and one counter (enemies still to defeat, or the survival score).
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace ew {
class Animator;
class AudioSource;
class Image;
class Label;
}  // namespace ew
class Player_contr;

class Status_bars : public ew::Component {
public:
    // The HUD of the loaded battle scene; empty in scenes without one (duel, tests).
    static ew::Ref<Status_bars> outer_link;

    ew::Ref<ew::SceneObject> enemies_show;  // campaign levels
    ew::Ref<ew::SceneObject> score_show;    // survival
    ew::Ref<ew::Label> enemies_num_txt;
    ew::Ref<ew::Label> score_num_txt;
    ew::Ref<ew::Animator> stamina_bar_anim;  // bool parameter "glowing"
    ew::Ref<ew::Image> player_h_bar;
    ew::Ref<ew::Image> enemy_h_bar;
    ew::Ref<ew::Image> player_st_bar;
    ew::Ref<ew::Image> enemy_st_bar;
    ew::Ref<Player_contr> player;  // the human fighter
    ew::Ref<ew::AudioSource> stamina_sound;
    bool stamina_glowing = false;

    // Into the score panel in survival, else into the enemies panel; plain digits.
    void Display_score_data(int set);
    // The computer fighter whose bars are shown from now on.
    void Set_enemy(ew::SceneObject& enemy_temp);
    // Switches the low-stamina glow; the sound plays once each time it switches on.
    void Glow_st_bar(bool set);

    void awake() override;
    void update() override;
    const char* kind() const override { return "Status_bars"; }
    void dump(ew::DumpWriter& out) const override;

    bool survival_mode() const { return survival; }
    bool enemy_shown() const { return enemy_set; }

    static void reset_statics();

private:
    ew::Ref<Player_contr> enemy;
    bool survival = false;
    bool enemy_set = false;
};

// The glow behind the human fighter's stamina bar: pulses while the bar's animator holds
// "glowing", invisible otherwise.
class Stamina_glow : public ew::Component {
public:
    ew::Ref<ew::Animator> anim;
    ew::Ref<ew::Image> glow;
    float pulses_per_second = 2.5f;

    void update() override;
    const char* kind() const override { return "Stamina_glow"; }
};
