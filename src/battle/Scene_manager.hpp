#pragma once
// Drives a battle: level type, arena, spawning the next enemy, rewards, the win and the
// survival score. One per battle scene, on the object named "Logic".
#include <array>
#include <functional>
#include <vector>

#include "battle/Level_enum.hpp"
#include "battle/roster.hpp"
#include "platform/app/app.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene.hpp"

namespace ew {
class App;
class AudioSource;
class Label;
class VirtualCamera;
}  // namespace ew
class AI;
class Player_contr;
class Status_bars;
class transfer_items;

class Scene_manager : public ew::Component {
public:
    // --- outlive scene changes ---
    static Levels levels;           // survival at program start
    static float closest_column_x;  // the arena column behind the current enemy
    static constexpr std::array<int, 6> level_rewards{5, 20, 35, 50, 90, 150};

    // Enemies of level0, level1, level2 and of each later level; survival never counts down.
    static constexpr int lev0_k_cnt = 1;
    static constexpr int lev1_k_cnt = 2;
    static constexpr int lev2_k_cnt = 3;
    static constexpr int lev_k_cnt = 5;
    static constexpr int survival_k_cnt = 100000;
    static constexpr int kTerrains = 9;
    static constexpr double kSpawnDelay = 1.0;  // seconds of real time in "Spawn_enemy"

    int kill_count = 0;  // enemies still to defeat in a campaign level, the current one included
    // --- scene data ---
    std::vector<ew::Ref<ew::SceneObject>> scenes;  // terrains, inactive until chosen
    std::vector<ew::Ref<ew::SceneObject>> right_columns;
    std::vector<ew::Ref<ew::SceneObject>> left_columns;
    ew::Ref<transfer_items> trans_scr;
    ew::Ref<ew::SceneObject> player;  // "bone_player", found at the start
    ew::Template enemy_pref;          // root carries AI
    ew::Ref<ew::SceneObject> tutorial_tables;
    ew::Ref<ew::SceneObject> win_tbl;
    ew::Ref<ew::Label> win_bonus_txt;
    ew::Ref<ew::SceneObject> right_column;
    ew::Ref<ew::SceneObject> left_column;
    ew::Ref<Status_bars> status_bars;
    ew::Ref<ew::VirtualCamera> cam1;  // enemy to the right of the human fighter
    ew::Ref<ew::VirtualCamera> cam2;  // enemy to the left
    ew::Ref<ew::Label> gold_show;
    ew::Ref<ew::SceneObject> money_spawn_pos;
    ew::Template text_pref;  // floating gold text
    ew::Ref<ew::AudioSource> music;
    // What an enemy shows that every enemy does not (its kit), rasterised ahead of its spawn.
    std::function<std::vector<ew::ScenePicture>(const roster::Enemy&)> enemy_pictures;
    // --- battle state ---
    int terrain_type = 0;
    ew::Ref<ew::SceneObject> enemy;
    int gold = 0;
    int reward = 0;
    int enemy_count = 0;  // enemies defeated in the survival run
    float enemy_spawn_dist = 13.0f;
    bool tutorial = false;
    float enemy_h_trans = 0;  // the held enemy's health; 0 when none is held
    int cur_score = 0;
    int high_score = 0;

    // --- operations ---
    void Choose_enemy();
    void Spawn_carcas(int sword, int dagger, int armor, int helmet, int reward_temp);
    // Pays for the enemy just defeated and counts it.
    void Claim_reward();
    // The timed sequence "Spawn_enemy": 1 s of real time, then the next enemy (or the win).
    // Started on the manager, so it outlives the dead enemy that asks for it.
    void Start_spawn_enemy();
    void Disable_enemy();
    void Enable_enemy();
    void To_title();
    void Reload_scene();
    void Set_time(float time);
    void Set_kill_cnt();
    static int Get_level_reward(int set);
    // What start() will choose for the level that is set, foreseen without drawing anything:
    // the arena and the first enemy (the battle's load rasterises their pictures).
    struct Foreseen {
        int terrain = 0;
        const roster::Enemy* enemy = nullptr;
    };
    static Foreseen Foresee(ew::App& app);
    static void Set_level_type(Levels set) { levels = set; }

    bool holding_enemy() const { return hold; }
    bool level_won() const { return won; }
    // The human fighter's record, or null once its object is gone.
    Player_contr* player_fighter() const;
    AI* enemy_fighter() const;

    void start() override;
    const char* kind() const override { return "Scene_manager"; }
    void dump(ew::DumpWriter& out) const override;

    // Program-start values (fresh runs in tests).
    static void reset_statics();

private:
    int Set_terrain_index();
    // The arena of a level and the tier of its next enemy; `next` gives the random values.
    static int Terrain_for(Levels level, const std::function<float()>& next);
    static int Kill_count_for(Levels level);
    static roster::Tier Tier_for(Levels level, int kill_count, int enemy_count);
    void Select_terrain(int index);
    void End_level_win();
    void Spawn_tier(roster::Tier tier);
    void Spawn_entry(const roster::Enemy& e);
    bool Level_done() const;
    void Prepare_next_enemy();
    void Show_gold_change(int change);
    bool player_alive() const;
    ew::Routine Spawn_enemy();

    bool hold = false;  // the tutorial holds every spawned enemy until Enable_enemy
    bool won = false;
};
