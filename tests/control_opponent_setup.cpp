// The computer fighter's set-up in a real battle scene: the difficulty from the store, the
// parameters and the animation speed it gives, activation (the rival, the readiness wait in
// real time) and the names the fighter template gives by default.
#include <optional>

#include "combat/Sword_script.hpp"
#include "combat/weapon_skins_man.hpp"
#include "control_stage.hpp"
#include "persistence/settings_keys.hpp"
#include "platform/core/log.hpp"
#include "platform/render/sprite_slot.hpp"

using namespace control_stage;

namespace {

// Spawns computer fighters in a live battle scene and compares the values they end up with.
// Battle::load has to run before a spawn, because it builds the scene with Difficulty and the
// human fighter. Battle::spawn_enemy then creates the fighter, equips it and calls Set_AI, so each
// expected Row describes the state after all three steps. The parameterised cases vary the stored
// difficulty and the time scale, and the plain tests cover a change of difficulty during play and
// activation without the manager's steps.
struct Row {
    float kick;
    int attack;
    float dodge;
    int approach;
    float cowardice;
    float speed;
};

// An absent key and a stored 0 are separate cases: both give index 0 without a log line, while 5
// and -1 give the same index with one.
struct DiffCase {
    const char* what;
    std::optional<int> stored;  // "diff" in the store, or absent
    int index;                  // the difficulty it must give
    Row row;
    bool logged;  // one line about the bad value
};

class DifficultyRow : public testing::TestWithParam<DiffCase> {};

TEST_P(DifficultyRow, ANewEnemyTakesTheRowOfTheStoredDifficulty) {
    const DiffCase& c = GetParam();
    Battle b;
    // Tests whether a value is present, not whether it is nonzero, so a stored 0 is still written.
    // It has to precede load, where the Difficulty component is added.
    if (c.stored) settings_keys::set(b.store(), settings_keys::diff, *c.stored);
    b.load();
    EXPECT_EQ(Difficulty::_difficulty(), c.index);
    // The equality works both ways: the absent, 0 and 4 cases fail if the log tail does hold such
    // a line.
    EXPECT_EQ(ew::logging::tail_contains("out of range"), c.logged);

    AI& enemy = b.spawn_enemy();
    EXPECT_FLOAT_EQ(enemy.kick_chns_value(), c.row.kick);
    EXPECT_EQ(enemy.attack_lim_value(), c.row.attack);
    // One dodge column serves both chances, so a row cannot tell dagger and sword dodging apart.
    EXPECT_FLOAT_EQ(enemy.dagger_dodge_chance, c.row.dodge);
    EXPECT_FLOAT_EQ(enemy.sword_dodge_chance, c.row.dodge);
    EXPECT_EQ(enemy.approach_limit, c.row.approach);
    EXPECT_FLOAT_EQ(enemy.cowardice, c.row.cowardice);
    // Absolute: the 1.1 of equipping is replaced, not multiplied.
    EXPECT_FLOAT_EQ(enemy.player_anim->speed, c.row.speed);
    EXPECT_FLOAT_EQ(b.player().player_anim->speed, 1.1f) << "the human fighter plays at speed_mod";
}

// A higher index raises the kick, dodge and speed values and lowers the attack limit, approach
// limit and cowardice: from row 0 to row 4 the attack limit drops from 170 to 80.
constexpr Row kRow0{0.1f, 170, 0.1f, 200, 0.5f, 0.8f};
constexpr Row kRow4{0.5f, 80, 0.5f, 85, 0.1f, 1.0f};
INSTANTIATE_TEST_SUITE_P(Control, DifficultyRow,
                         testing::Values(DiffCase{"absent", std::nullopt, 0, kRow0, false},
                                         DiffCase{"very easy", 0, 0, kRow0, false},
                                         DiffCase{"insane", 4, 4, kRow4, false},
                                         DiffCase{"past the tables", 5, 0, kRow0, true},
                                         DiffCase{"negative", -1, 0, kRow0, true}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "past the tables" becomes past_the_tables.
                             std::string n = info.param.what;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST(Difficulty, SetDiffStoresTheChoiceAndTheNextEnemyTakesIt) {
    Battle b;
    b.load();
    AI& first = b.spawn_enemy();
    Difficulty::Set_diff(3);
    // The fallback of -1 is no valid index, so a choice that was never stored cannot pass for a
    // real one.
    EXPECT_EQ(b.store().get_int("diff", -1), 3);
    // The first enemy stands at -6.5 + 7 = 0.5. This one goes 10 to the right of the player, near
    // 3.5, so the two do not share a spot.
    AI& second = b.spawn_enemy(b.player().object().transform.position().x + 10);
    EXPECT_EQ(first.attack_lim_value(), 170) << "an enemy keeps what it was given";
    EXPECT_EQ(second.attack_lim_value(), 95);
    EXPECT_FLOAT_EQ(second.cowardice, 0.2f);

    // A value no list offers: the first row, stored as such, and one log line.
    Difficulty::Set_diff(9);
    EXPECT_EQ(Difficulty::_difficulty(), 0);
    EXPECT_EQ(b.store().get_int("diff", -1), 0);
    EXPECT_TRUE(ew::logging::tail_contains("difficulty 9"));
}

TEST(Difficulty, EnemiesWithDifferentEquipmentDecideAlike) {
    Battle b;
    settings_keys::set(b.store(), settings_keys::diff, 2);
    b.load();
    AI& light = b.spawn_enemy(0.5f, {0, 0, 0, 0});
    AI& heavy = b.spawn_enemy(8.0f, {13, 9, 10, 10});
    // Guards the comparisons below: if both kits gave the same sword, equal parameters would prove
    // nothing about equipment.
    EXPECT_NE(light.sword_data->damage_base, heavy.sword_data->damage_base);
    EXPECT_EQ(light.kick_chns_value(), heavy.kick_chns_value());
    EXPECT_EQ(light.attack_lim_value(), heavy.attack_lim_value());
    EXPECT_EQ(light.sword_dodge_chance, heavy.sword_dodge_chance);
    EXPECT_EQ(light.dagger_dodge_chance, heavy.dagger_dodge_chance);
    EXPECT_EQ(light.approach_limit, heavy.approach_limit);
    EXPECT_EQ(light.cowardice, heavy.cowardice);
    EXPECT_EQ(light.player_anim->speed, heavy.player_anim->speed);
}

TEST(OpponentActivation, FindsItsRivalAndArmsItsSwordAsAComputerFighters) {
    Battle b;
    settings_keys::set(b.store(), settings_keys::snd_vol, 0.3f);
    b.load();
    // The template's own items until the manager equips it.
    scenes::FighterSpec spec;
    spec.look = scenes::FighterLook::enemy;
    spec.facing_right = false;
    // Health 12 and alive = false are wrong on purpose and set while the template is still being
    // built. The checks for full health and alive below pass only if activation resets both.
    spec.add_fighter = [](ew::SceneObject& root) -> Player_contr& {
        auto& f = root.add<AI>();
        f.Set_params(5, 4, 0, 0);
        f.health = 12;
        f.alive = false;
        return f;
    };
    // Instantiated directly, since spawn_enemy would call Set_params again and replace the items
    // chosen above.
    ew::SceneObject& root = b.scene().instantiate(scenes::fighter_template(spec), {1, 0});
    AI& enemy = root.get<AI>();

    EXPECT_EQ(root.name, "enemy") << "a fighter template without a name never becomes a second human fighter";
    EXPECT_EQ(enemy.rival(), &b.player());
    EXPECT_TRUE(enemy.sword_data->is_enemy_sword());
    EXPECT_TRUE(enemy.alive);
    EXPECT_FLOAT_EQ(enemy.health, enemy.max_health);
    EXPECT_FLOAT_EQ(enemy.volume, 0.3f);
    const auto& arsenal = b.scene().find("Weapon Images")->get<weapon_skins_man>();
    EXPECT_EQ(enemy.dagger_skin.path, arsenal.daggers[4].path);
    EXPECT_EQ(enemy.sword_skin->sprite.path, arsenal.swords[5].path);

    // Its dagger watch ends through the base's hook (the dagger detectors call it so).
    enemy.dagger_flying = true;
    static_cast<Player_contr&>(enemy).Set_dagger_miss();
    EXPECT_FALSE(enemy.dagger_flying);
}

struct ReadyCase {
    const char* what;
    float time_scale;
    bool held;  // switched off right after creation, as the tutorial holds an enemy
};

class Readiness : public testing::TestWithParam<ReadyCase> {};

TEST_P(Readiness, ComesOneAndAHalfSecondsOfRealTimeAfterActivation) {
    Battle b;
    b.load();
    b.app->time().set_time_scale(GetParam().time_scale);
    AI& enemy = b.spawn_enemy();
    // The component is disabled but its object stays active, so the readiness wait must not depend
    // on the component's updates.
    if (GetParam().held) enemy.set_enabled(false);
    // Stops 0.05 s short of the delay, then crosses it. In scaled time a 1.5 s wait would have
    // advanced only 0.3 s at scale 0.2 and nothing at scale 0, so those cases fail if the wait
    // follows game time.
    b.seconds(AI::ready_delay - 0.05);
    EXPECT_FALSE(enemy.is_ready());
    b.seconds(0.05);
    EXPECT_TRUE(enemy.is_ready());
}

INSTANTIATE_TEST_SUITE_P(Control, Readiness,
                         testing::Values(ReadyCase{"running", 1.0f, false}, ReadyCase{"paused", 0.0f, false},
                                         ReadyCase{"slowed", 0.2f, false}, ReadyCase{"held", 1.0f, true}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
