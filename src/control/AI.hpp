#pragma once
// The computer fighter. This file and AI.cpp hold its set-up: what it looks up when it becomes
// active, when it is ready to act, and the parameters the difficulty gives it. Its mind (the
// frame and physics steps and its death sequence) belongs in AI_decisions.cpp.
#include <array>

#include "combat/Player_contr.hpp"
#include "control/Difficulty.hpp"

class Player_input;

class AI : public Player_contr {
public:
    // --- behaviour by difficulty index (class-wide, constant) ---
    static constexpr std::array<float, Difficulty::kLevels> kick_chances{0.2f, 0.3f, 0.4f, 0.45f, 0.5f};
    static constexpr std::array<int, Difficulty::kLevels> attack_limits{150, 120, 95, 80, 70};  // physics steps
    static constexpr std::array<float, Difficulty::kLevels> dodge_chances{0.25f, 0.3f, 0.4f, 0.45f, 0.6f};
    static constexpr std::array<int, Difficulty::kLevels> approach_lims{180, 140, 100, 95, 80};  // physics steps
    static constexpr std::array<float, Difficulty::kLevels> coward_chns{0.5f, 0.35f, 0.25f, 0.15f, 0.1f};
    static constexpr std::array<float, Difficulty::kLevels> speed_levels{0.85f, 0.9f, 1.0f, 1.0f, 1.0f};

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

    // --- decision state, kept from frame to frame (the loop adds the rest beside these) ---
    bool dodging = false;    // a guard its own decision raised is held
    bool try_dodge = false;  // the dodge against the current dagger has been rolled
};
