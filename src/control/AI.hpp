#pragma once
// The computer fighter. This file and AI.cpp hold its set-up: what it looks up when it becomes
// active, when it is ready to act, and the parameters the difficulty gives it. Its mind (the
// frame and physics steps and its death sequence) belongs in AI_decisions.cpp.
#include <array>
#include <string>
#include <vector>

#include "combat/Player_contr.hpp"
#include "control/Difficulty.hpp"

class Player_input;

class AI : public Player_contr {
public:
    // --- behaviour by difficulty index (class-wide, constant) ---
    static constexpr std::array<float, Difficulty::kLevels> kick_chances{0.1f, 0.25f, 0.33f, 0.4f, 0.5f};
    static constexpr std::array<int, Difficulty::kLevels> attack_limits{170, 140, 115, 95, 80};  // physics steps
    static constexpr std::array<float, Difficulty::kLevels> dodge_chances{0.1f, 0.25f, 0.33f, 0.4f, 0.5f};
    static constexpr std::array<int, Difficulty::kLevels> approach_lims{200, 160, 130, 105, 85};  // physics steps
    static constexpr std::array<float, Difficulty::kLevels> coward_chns{0.5f, 0.4f, 0.3f, 0.2f, 0.1f};
    static constexpr std::array<float, Difficulty::kLevels> speed_levels{0.8f, 0.85f, 0.9f, 0.95f, 1.0f};

    // --- decision constants (world units along x, physics steps) ---
    static constexpr float attack_radius = 7.1f;
    static constexpr float kick_radius = 5.8f;
    static constexpr float far_block_radius = 8.5f;
    static constexpr int kick_lim = 80;
    static constexpr int retreat_lim = 60;
    static constexpr float dist_to_col = 3.0f;

    // Seconds of real time from activation until the fighter decides.
    static constexpr double ready_delay = 1.5;

    // --- parameters from the difficulty ---
    float dagger_dodge_chance = 0;  // chance of dodging the human fighter's dagger
    float sword_dodge_chance = 0;   // chance of blocking the human fighter's sword attack
    int approach_limit = 0;         // physics steps between two steps
    float cowardice = 0;            // chance, at striking distance, of retreating instead of striking

    bool dagger_flying = false;  // a dagger of the human fighter is expected in the air

    // Takes the parameters and the animation speed of the current difficulty. Called by the
    // battle manager after equipping (Set_sword_param), whose speed factor this replaces.
    void Set_AI();
    // The awaited dagger is gone (it hit, was parried, or flew past): stop guarding against it.
    void Set_dagger_miss() override;

    // Activation: arsenal pictures, the rival, the readiness wait, full health, sound volume,
    // and the sword told that it belongs to a computer fighter.
    void on_enable() override;

    // --- the mind (AI_decisions.cpp) ---
    // Every physics step: stamina, then the four pacing counters.
    void fixed_update() override;
    // Every frame: observe the rival and itself, then decide (never while the game is paused).
    void update() override;
    // The counter step alone.
    void Add_counters();
    // Death: the scream, the reward and the kill counted, a campaign heal, and 2 s of real time
    // later the manager's next enemy; then this object goes.
    ew::Routine Dispose_body() override;

    bool attacking_mood() const { return i_attack; }
    bool guarding() const { return dodging; }
    bool dagger_rolled() const { return try_dodge; }
    bool block_rolled() const { return block_tried; }
    int attack_count() const { return attack_cnt; }
    int approach_count() const { return approach_cnt; }
    int kick_count() const { return kick_cnt; }
    int retreat_count() const { return retreat_cnt; }

    float kick_chns_value() const { return kick_chns; }
    int attack_lim_value() const { return attack_lim; }
    bool is_ready() const { return ready; }
    Player_input* rival() const { return player_scr.get(); }

    const char* kind() const override { return "AI"; }
    void dump(ew::DumpWriter& out) const override;

private:
    ew::Routine Get_ready();

    // --- set-up ---
    ew::Ref<ew::SceneObject> rival_player;     // "bone_player"
    ew::Ref<Player_input> player_scr;
    ew::Ref<ew::SceneObject> rival_transform;  // the object whose transform is watched
    ew::Ref<ew::SceneObject> my_transform;
    ew::Ref<ew::Animator> rival_anim;
    bool ready = false;
    float kick_chns = 0;
    int attack_lim = 0;

    // --- decision state, kept from frame to frame ---
    float distance = 0;  // rival x minus own x
    float distance_abs = 0;
    std::vector<std::string> rival_anim_clip;
    std::string rival_clip_name;
    bool rival_throw = false;  // the rival's clip is "throw" in this frame
    int attack_cnt = 0;        // physics steps since the last attack or throw, at most attack_lim + 1
    bool has_stamina = false;  // stamina was at least min_at_st when this frame's decision began
    int approach_cnt = 0;      // physics steps since the last step, at most approach_limit + 1
    bool block_tried = true;   // the block against the rival's current attack has been rolled
    bool dodging = false;      // a guard its own decision raised is held
    bool try_dodge = false;    // the dodge against the current dagger has been rolled
    int kick_cnt = 0;          // at most kick_lim + 1
    float stamina_perc = 0;
    bool i_attack = false;     // attacking mood, else cautious
    int retreat_cnt = 0;       // at most retreat_lim + 1

    void Check_rival_state();
    void Decision2();
    void Approach();
    void Strike();
    void Try_throw();
    void Try_retreat();
    void Try_kick();
    void Try_dodge_dagger();
    void Defend();
    void Take_step_for();
    void Take_step_back();
    bool Check_chance(float chns);
    void Raise_guard();
    void set_anim(int value);
    // 2.5 s of real time after a guard roll; a dagger watch always ends there.
    ew::Routine Return_dodge(bool dagger_watch);
};
