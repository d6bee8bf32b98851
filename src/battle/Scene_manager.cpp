/*
 * Runs a battle from its first enemy to the win. `start` loads the saved run, sets up the terrain
 * and calls `Choose_enemy`, which either ends the level or spawns an enemy of the tier the
 * counters give. After a kill, `Claim_reward` pays and moves the counters, and `Start_spawn_enemy`
 * waits and calls `Choose_enemy` again, so the claim has to come before that wait ends.
 * `kill_count` runs down in the campaign, while `enemy_count` runs up in survival. Terrain and
 * enemies draw from one random stream, whose order `Foresee` and `Prepare_next_enemy` rely on to
 * look ahead.
 */
#include "battle/Scene_manager.hpp"

#include <cmath>
#include <string>

#include "battle/Status_bars.hpp"
#include "battle/float_gold.hpp"
#include "combat/Player_contr.hpp"
#include "common/scene_names.hpp"
#include "control/AI.hpp"
#include "persistence/number_text.hpp"
#include "persistence/settings_keys.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/anim/animator.hpp"
#include "platform/app/app.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/core/statics.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/controls.hpp"

Levels Scene_manager::levels = Level_enum::survival;
float Scene_manager::closest_column_x = 0.0f;
EW_STATIC_RESET(Scene_manager::reset_statics(););

namespace keys = settings_keys;
using roster::Tier;

void Scene_manager::reset_statics() {
    levels = Level_enum::survival;
    closest_column_x = 0.0f;
}

// `set` counts levels from 0, one less than the `Levels` value; anything outside the table pays 0.
int Scene_manager::Get_level_reward(int set) {
    if (set < 0 || set >= static_cast<int>(level_rewards.size())) return 0;
    return level_rewards[static_cast<size_t>(set)];
}

Player_contr* Scene_manager::player_fighter() const { return player ? player->try_get<Player_contr>() : nullptr; }

AI* Scene_manager::enemy_fighter() const { return enemy ? enemy->try_get<AI>() : nullptr; }

bool Scene_manager::player_alive() const {
    const Player_contr* p = player_fighter();
    return p && p->alive;
}

// --- battle start ---

void Scene_manager::start() {
    // A pause left over from the last battle must not freeze this one.
    app().time().set_time_scale(1.0f);
    // The counters, the columns and `player` must all be in place before `Choose_enemy`: it checks
    // that the human lives, takes the tier from the counters and places the enemy by the columns.
    Set_kill_cnt();
    auto& store = app().store();
    if (keys::has(store, keys::high_score)) high_score = keys::get(store, keys::high_score);
    if (keys::has(store, keys::cur_score)) cur_score = keys::get(store, keys::cur_score);
    tutorial = transfer_items::Get_tutorial();
    // The terrain takes its random value before the first enemy does, and `Foresee` peeks in that
    // order.
    terrain_type = Set_terrain_index();
    Select_terrain(terrain_type);
    player = scene().find_any(scene_names::player);
    enemy_count = keys::get(store, keys::body_cnt);
    Choose_enemy();
    if (tutorial) {
        // Has to follow `Choose_enemy`: with no enemy yet, `Disable_enemy` would return without
        // setting `hold`.
        Disable_enemy();
        if (tutorial_tables) tutorial_tables->set_active(true);
    }
    if (trans_scr) gold = trans_scr->gold;
    if (gold_show) gold_show->text = number_text::plain(gold);
    if (music && trans_scr) music->set_volume(trans_scr->music_vol);
    if (levels == Level_enum::survival && status_bars) status_bars->Display_score_data(cur_score);
}

void Scene_manager::Set_kill_cnt() { kill_count = Kill_count_for(levels); }

// Depends on the level alone, so `Foresee` can ask before the battle scene exists.
int Scene_manager::Kill_count_for(Levels level) {
    switch (level) {
        case Level_enum::level0: return lev0_k_cnt;
        case Level_enum::level1: return lev1_k_cnt;
        case Level_enum::level2: return lev2_k_cnt;
        case Level_enum::level3:
        case Level_enum::level4:
        case Level_enum::level5: return lev_k_cnt;
        default: return survival_k_cnt;
    }
}

int Scene_manager::Set_terrain_index() {
    ew::Random& random = app().random();
    return Terrain_for(levels, [&random] { return random.value(); });
}

// level0, level4 and level5 take nothing from `next`; the other levels take one value. `Foresee`
// counts these calls to find the enemy's value, and an extra call would shift every later draw of
// a seeded run.
int Scene_manager::Terrain_for(Levels level, const std::function<float()>& next) {
    switch (level) {
        case Level_enum::level0: return 0;
        case Level_enum::level1: return next() > 0.5f ? 1 : 2;
        case Level_enum::level2: return next() > 0.5f ? 3 : 4;
        case Level_enum::level3: return next() > 0.5f ? 5 : 6;
        case Level_enum::level4: return 7;
        case Level_enum::level5: return 8;
        // A value of 0.5 gives trunc(4.25) = 4, and 0.96 gives trunc(8.16) = 8.
        default:
            // 0..7 each with 1/8.5, 8 with 0.5/8.5.
            return static_cast<int>(std::trunc(0.0f + 8.5f * next()));
    }
}

// Follows the same steps as `start` but only peeks at the random values, so the battle that comes
// still draws the same ones.
Scene_manager::Foreseen Scene_manager::Foresee(ew::App& app) {
    // The battle scene makes the tutorial the first level as it is built.
    const Levels level = transfer_items::tutorial ? Level_enum::level0 : levels;
    ew::Random& random = app.random();
    // Is 0 or 1 once the terrain is known, which makes the enemy's peek below land on the value
    // that `Spawn_tier` will take.
    std::size_t drawn = 0;
    Foreseen f;
    f.terrain = Terrain_for(level, [&] { return random.peek(drawn++); });
    const int kills = Kill_count_for(level);
    const bool campaign = level >= Level_enum::level0 && level <= Level_enum::level5;
    if (!campaign || kills > 0)
        f.enemy = &roster::draw(Tier_for(level, kills, keys::get(app.store(), keys::body_cnt)), random.peek(drawn));
    return f;
}

void Scene_manager::Select_terrain(int index) {
    // The three lists are matched by index, so the shortest one limits how many terrains can be
    // used.
    const auto count = static_cast<int>(std::min({scenes.size(), right_columns.size(), left_columns.size()}));
    if (count == 0) {
        ew::log_error("Scene_manager: the scene has no terrain");
        return;
    }
    if (index >= count) {
        ew::log_error("Scene_manager: no terrain " + std::to_string(index) + " in the scene; terrain 0 instead");
        index = 0;
        // Corrected as well, so the dump names the terrain that is really shown.
        terrain_type = 0;
    }
    if (scenes[index]) scenes[index]->set_active(true);
    right_column = right_columns[index];
    left_column = left_columns[index];
}

// --- enemies ---

void Scene_manager::Choose_enemy() {
    // A lost battle fetches no one and can never end in a win.
    if (!player_alive()) return;
    // The end is tested before the tier: `Tier_for` treats 1 as the last kill but does not know 0
    // as the end, and would name one more enemy.
    if (Level_done())
        End_level_win();
    else
        Spawn_tier(Tier_for(levels, kill_count, enemy_count));
    const bool campaign = levels >= Level_enum::level0 && levels <= Level_enum::level5;
    if (status_bars) status_bars->Display_score_data(campaign ? kill_count : cur_score);
}

// Survival is never done, whatever its `kill_count`.
bool Scene_manager::Level_done() const {
    const bool campaign = levels >= Level_enum::level0 && levels <= Level_enum::level5;
    return campaign && kill_count <= 0;
}

// The next enemy's kit is rasterised while its spawn waits, so the frame that brings it does not
// stall. The random value its draw will take is peeked, not taken: seeded runs stay the same.
void Scene_manager::Prepare_next_enemy() {
    if (!enemy_pictures || !player_alive() || Level_done()) return;
    // Only a forecast: if another random value is taken during the wait, the spawn still draws its
    // own enemy and just the preparation is wasted.
    const roster::Enemy& next = roster::draw(Tier_for(levels, kill_count, enemy_count), app().random().peek());
    app().prepare_pictures(enemy_pictures(next));
}

// From level1 to level4 the last enemy is one tier above the others: level2 sends Level1 with two
// kills left and Level2 with one.
Tier Scene_manager::Tier_for(Levels level, int kill_count, int enemy_count) {
    const bool last = kill_count == 1;
    switch (level) {
        case Level_enum::level0: return Tier::Level0;
        case Level_enum::level1: return last ? Tier::Level1 : Tier::Level0;
        case Level_enum::level2: return last ? Tier::Level2 : Tier::Level1;
        case Level_enum::level3: return last ? Tier::Level3 : Tier::Level2;
        case Level_enum::level4: return last ? Tier::Level4 : Tier::Level3;
        case Level_enum::level5: return Tier::Level5;
        default: break;
    }
    // Survival goes by the enemies already beaten: 0 to 8 give Level0, 9 to 18 Level1, and from 49
    // on it is Level5.
    if (enemy_count <= 8) return Tier::Level0;
    if (enemy_count <= 18) return Tier::Level1;
    if (enemy_count <= 28) return Tier::Level2;
    if (enemy_count <= 38) return Tier::Level3;
    if (enemy_count <= 48) return Tier::Level4;
    return Tier::Level5;
}

// Takes exactly one random value, the one that the peeks look at.
void Scene_manager::Spawn_tier(Tier tier) { Spawn_entry(roster::draw(tier, app().random().value())); }

void Scene_manager::Spawn_entry(const roster::Enemy& e) { Spawn_carcas(e.sword, e.dagger, e.armor, e.helmet, e.reward); }

void Scene_manager::Spawn_carcas(int sword, int dagger, int armor, int helmet, int reward_temp) {
    // Kept for `Claim_reward`, which pays it once this enemy falls.
    reward = reward_temp;
    Player_contr* human = player_fighter();
    if (!human || !right_column || !left_column || !enemy_pref) {
        ew::log_error("Scene_manager: cannot spawn an enemy without the human fighter, both columns and the enemy template");
        return;
    }
    const ew::Vec2 p = player->transform.position();
    const float right_x = right_column->transform.position().x;
    const float left_x = left_column->transform.position().x;
    // More room on the right: spawn there; equal room goes left.
    const bool to_right = std::abs(p.x - right_x) > std::abs(p.x - left_x);
    // With the human at 5 and the columns at -20 and 20, there is 15 of room on the right and 25
    // on the left, so the enemy comes from the left.
    const float x = to_right ? p.x + enemy_spawn_dist : p.x - enemy_spawn_dist;
    // This is the column on the enemy's side, so at spawn it is never the one nearer to the human.
    closest_column_x = to_right ? right_x : left_x;

    ew::SceneObject& e = scene().instantiate(enemy_pref, ew::Vec2{x, p.y + 0.2f});
    enemy = &e;
    if (AI* ai = e.try_get<AI>()) {
        ai->dagger_num = dagger;
        ai->sword_num = sword;
        ai->armor_num = armor;
        ai->helmet_num = helmet;
        // The kit numbers are assigned first, so these two calls find them in place.
        ai->Set_sword_param();
        ai->Set_AI();
    } else {
        ew::log_error("Scene_manager: the enemy template carries no AI");
    }

    auto& human_scale = player->transform.local_scale;
    // The absolute value drops the facing left from the last enemy and keeps the size. The human
    // gets a positive scale for an enemy on the right, and the enemy gets the opposite sign, so
    // they face each other.
    human_scale.x = std::abs(human_scale.x) * (to_right ? 1.0f : -1.0f);
    auto& enemy_scale = e.transform.local_scale;
    enemy_scale.x = std::abs(enemy_scale.x) * (to_right ? -1.0f : 1.0f);
    if (cam1) cam1->set_enabled(to_right);
    if (cam2) cam2->set_enabled(!to_right);

    if (status_bars) status_bars->Set_enemy(e);
    // The tutorial keeps every enemy still until it hands over.
    if (hold) Disable_enemy();
}

// --- rewards ---

void Scene_manager::Show_gold_change(int change) {
    gold += change;
    if (gold_show) gold_show->text = number_text::grouped(gold);
    if (text_pref && money_spawn_pos) {
        ew::SceneObject& t = scene().instantiate(text_pref, money_spawn_pos.get());
        if (auto* f = t.try_get<Float_gold>()) f->Set_text(change);
    }
    // `start` copied `gold` from here, so both must change by the same amount or the shown total
    // drifts from the carried one.
    if (trans_scr) trans_scr->Change_gold(change);
}

void Scene_manager::Claim_reward() {
    auto& store = app().store();
    // One kill's keys and its gold go together: a run resumed after a crash is the run of one
    // moment, and a kill lost to the crash is not paid for (it is fought again).
    ew::SettingsStore::Together together(store);
    Show_gold_change(reward);
    if (levels != Level_enum::survival) {
        // No key is written for a campaign kill; a level that is left halfway starts again with
        // its full count.
        kill_count -= 1;
        return;
    }
    // A run already lost (both fighters fell in one step) is not written back.
    if (!player_alive()) return;
    cur_score += reward;
    keys::set(store, keys::cur_score, cur_score);
    enemy_count += 1;
    keys::set(store, keys::body_cnt, enemy_count);
    // The run resumes as it stood if the app is closed before the player leaves.
    keys::set(store, keys::cur_health, player_fighter()->health);
    if (cur_score > high_score) {
        high_score = cur_score;
        keys::set(store, keys::high_score, high_score);
    }
}

void Scene_manager::Start_spawn_enemy() {
    Prepare_next_enemy();
    start_routine(Spawn_enemy());
}

ew::Routine Scene_manager::Spawn_enemy() {
    // Real time, so the wait does not depend on the time scale that a pause or slow motion sets.
    co_await ew::wait_real(kSpawnDelay);
    // The human may have died during the wait, which is why `Choose_enemy` tests for that itself.
    Choose_enemy();
}

void Scene_manager::End_level_win() {
    // `Levels` has survival at 0, so level0 (1) takes entry 0 of the rewards and level5 (6) takes
    // entry 5.
    const int bonus = levels == Level_enum::survival ? 0 : Get_level_reward(static_cast<int>(levels) - 1);
    won = true;
    Show_gold_change(bonus);
    if (win_tbl) win_tbl->set_active(true);
    if (win_bonus_txt) win_bonus_txt->text = number_text::plain(bonus);
    if (Player_contr* p = player_fighter(); p && p->player_anim) p->player_anim->set_int("anim", 2);
}

// --- the tutorial's hold ---

void Scene_manager::Disable_enemy() {
    AI* ai = enemy_fighter();
    if (!ai) return;
    // While this is set, `Spawn_carcas` disables each new enemy too.
    hold = true;
    ai->set_enabled(false);
    // Stored so that `Enable_enemy` can undo any change made to the health during the hold. A
    // health of 0 or less is not stored.
    if (ai->health > 0) enemy_h_trans = ai->health;
}

void Scene_manager::Enable_enemy() {
    // Cleared before the checks, so the next enemy spawns free even if the present one is missing
    // or dying.
    hold = false;
    // A dying enemy must not be revived (its kill would be paid twice).
    AI* ai = enemy_fighter();
    if (!ai || !ai->alive) return;
    ai->set_enabled(true);
    if (enemy_h_trans > 0) {
        ai->health = enemy_h_trans;
        // Zero marks the stored health as used, so a second call does not heal the enemy.
        enemy_h_trans = 0;
    }
}

// --- leaving, replaying, time ---

void Scene_manager::To_title() {
    // A dying fighter's health is not carried into the next run: its death ends the run.
    if (levels == Level_enum::survival && player_alive())
        keys::set(app().store(), keys::cur_health, player_fighter()->health);
    app().load_scene(0);
}

void Scene_manager::Reload_scene() {
    app().time().set_time_scale(1.0f);
    app().load_scene(1);
}

void Scene_manager::Set_time(float time) { app().time().set_time_scale(time); }

void Scene_manager::dump(ew::DumpWriter& out) const {
    out.field("level", static_cast<int>(levels));
    out.field("tutorial", tutorial);
    out.field("kill_count", kill_count);
    // Survival has no count to run down and reports 0; a campaign count is floored at 0.
    out.field("enemies_left", levels == Level_enum::survival ? 0 : std::max(kill_count, 0));
    out.field("enemy_count", enemy_count);
    out.field("score", cur_score);
    out.field("high_score", high_score);
    out.field("terrain", terrain_type);
    out.field("gold", gold);
    out.field("holding_enemy", hold);
    out.field("won", won);
}
