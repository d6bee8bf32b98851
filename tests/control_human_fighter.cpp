// The human fighter in a battle-ordered scene: the frame step's keys against the moves they
// start, walking, the heal paid out frame by frame, the survival start health, a dead fighter
// doing nothing, the death sequence back to the start scene, and the low-stamina glow.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/Scene_manager.hpp"
#include "battle/Status_bars.hpp"
#include "combat/Sword_script.hpp"
#include "combat/weapon_skins_man.hpp"
#include "control_stage.hpp"
#include "persistence/settings_keys.hpp"
#include "platform/audio/audio_backend.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/ui/controls.hpp"

using namespace control_stage;

namespace {

using KeyEvent = std::pair<const char*, bool>;  // key, down
using Frame = std::vector<KeyEvent>;

// Loads the battle on construction. A test that must set stored values, cross-scene state or extra
// objects before the load uses Battle directly instead.
struct Fixture {
    Battle b;
    Fixture() { b.load(); }
    Player_input& p() { return b.player(); }
    // Lets the fighter settle into its guard stance with regeneration off, so stamina only
    // changes by what the keys do.
    void ready(float stamina) {
        // The order matters: regeneration is switched off before stamina is set, and both follow
        // the settling frames, so the case starts from exactly the given value.
        b.frames(12);
        p().stamina_res = 0;
        p().stamina = stamina;
    }
    // All events of one call reach the same frame, in the order listed. A key stays down over
    // later calls until its release is queued, so a tap is {w down, w up} in a single call.
    void keys(const Frame& events) {
        for (const auto& [key, down] : events) b.app->input().queue_key(key, down);
        b.frames(1);
    }
};

// --- keys against moves ---

struct KeyCase {
    const char* what;
    float stamina;
    // An empty row is a frame without new events in which held keys stay held.
    // "low_attack_in_the_guard" presses w, waits two such frames for the guard to come up, then
    // presses k with w still down.
    std::vector<Frame> frames;         // one row of key events a frame
    // An empty list states that no move may start at all, as with an attack at 19.9 stamina.
    std::vector<std::string> moves;    // clips entered, in order, until the fighter is idle again
    // Regeneration is off, so this is the plain difference between start and end. An attack at 20
    // spends 20 and not 35, because stamina stops at 0.
    float stamina_spent;
    int anim_after;                    // the "anim" parameter at the end
};

class KeyMoves : public testing::TestWithParam<KeyCase> {};

// Feeds the rows one frame at a time, then keeps watching with no further input. The clip is
// sampled after each frame, so a move is caught whether it starts during the rows or afterwards.
TEST_P(KeyMoves, StartTheMovesOfTheFrameStep) {
    const KeyCase& c = GetParam();
    Fixture f;
    f.ready(c.stamina);
    std::vector<std::string> entered;
    std::string last = clip_name(f.p());
    // Records a clip when it differs from the one seen a frame earlier, so a swing lasting many
    // frames yields one entry. Returning to idle is not recorded but does update last, which lets
    // the same move count again if it is started a second time.
    auto note = [&] {
        const std::string now = clip_name(f.p());
        if (now != last && now != "idle_player") entered.push_back(now);
        last = now;
    };
    for (const Frame& fr : c.frames) {
        f.keys(fr);
        note();
    }
    for (int i = 0; i < 150; ++i) {  // 2.5 s: every one-shot ends, the dagger is not back yet
        f.b.frames(1);
        note();
    }
    EXPECT_EQ(entered, c.moves);
    // A small tolerance is needed because values such as 19.9 have no exact float form.
    EXPECT_NEAR(c.stamina - f.p().stamina, c.stamina_spent, 1e-4);
    EXPECT_EQ(f.p().player_anim->get_int("anim"), c.anim_after);
}

// Sword 0: a blow costs 35, floored at 0.
const std::vector<KeyCase> kKeyCases = {
    {"high_attack_below_20", 19.9f, {{{"i", true}}}, {}, 0, 0},
    {"high_attack_at_20", 20, {{{"i", true}}}, {"Heavy_swing"}, 20, 0},
    {"low_attack_below_20", 19.9f, {{{"k", true}}}, {}, 0, 0},
    {"low_attack_at_20", 20, {{{"k", true}}}, {"upper_attack"}, 20, 0},
    {"kick", 60, {{{"a", true}}}, {"kick"}, 20, 0},
    {"kick_below_20", 19.9f, {{{"a", true}}}, {}, 0, 0},
    {"dagger_twice_before_the_recharge", 100, {{{"d", true}}, {{"d", false}}, {}, {{"d", true}}}, {"throw"}, 0, 0},
    {"guard_held", 100, {{{"w", true}}}, {"Upper_block"}, 0, 1},
    {"low_attack_in_the_guard", 100, {{{"w", true}}, {}, {}, {{"k", true}}}, {"Upper_block"}, 0, 1},
    {"guard_let_go", 100, {{{"w", true}}, {}, {{"w", false}}}, {"Upper_block"}, 0, 0},
    // Released while a swing still plays: the guard clip never came, "anim" is 0 all the same.
    {"guard_let_go_before_it_plays", 100, {{{"i", true}}, {{"w", true}}, {}, {{"w", false}}}, {"Heavy_swing"}, 35, 0},
    {"guard_tapped_in_one_frame", 100, {{{"w", true}, {"w", false}}}, {}, 0, 0},
};

// The case's text becomes the test name, so a new row needs a unique one made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Control, KeyMoves, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.what); });

// --- walking ---

struct WalkCase {
    const char* what;
    std::vector<const char*> held;
    bool facing_right;
    // When set, held stays empty, so the motion comes from the control alone. It is the one input
    // here whose direction depends on the facing: -1 facing right, 1 facing left.
    bool back_off;  // the back-off control held instead
    int direction;  // sign of the velocity after the first frame
};

class Walking : public testing::TestWithParam<WalkCase> {};

TEST_P(Walking, StepsInScreenDirectionsAndBackingOffStepsAwayFromTheFacing) {
    const WalkCase& c = GetParam();
    Fixture f;
    f.ready(100);
    // A negative x scale mirrors the fighter, which is how the code represents facing left. It is
    // set before any input, so the first step already sees it.
    if (!c.facing_right) f.p().object().transform.local_scale.x = -1;
    Frame down;
    for (const char* k : c.held) down.push_back({k, true});
    // Called before the frame that delivers the keys, so the control and the keys are judged by
    // the same frame step.
    f.p().Set_back_off(c.back_off);
    f.keys(down);
    const float vx = f.p().rb->velocity().x;
    // The difference of the two comparisons is the sign of vx: 1, 0 or -1. A fighter that stands
    // still gives 0 and fails every case, since none expects 0.
    EXPECT_EQ((vx > 0) - (vx < 0), c.direction) << "velocity " << vx;
    // Held on: a new step as soon as the last one is over.
    const float x0 = f.p().object().transform.position().x;
    f.b.seconds(1.5);
    const float moved = f.p().object().transform.position().x - x0;
    // Multiplying by the direction lets one bound serve both sides: a move of -2 with direction -1
    // gives 2, while a move the wrong way comes out negative and fails.
    EXPECT_GT(moved * static_cast<float>(c.direction), 1.5f) << "more than one step's glide";
}

INSTANTIATE_TEST_SUITE_P(Control, Walking,
                         testing::Values(WalkCase{"right", {"l"}, true, false, 1},
                                         WalkCase{"left", {"j"}, true, false, -1},
                                         WalkCase{"right_facing_left", {"l"}, false, false, 1},
                                         // Both steps run in one frame; the one towards -x wins.
                                         WalkCase{"both", {"l", "j"}, true, false, -1},
                                         WalkCase{"back_off_facing_right", {}, true, true, -1},
                                         WalkCase{"back_off_facing_left", {}, false, true, 1}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(HumanFighter, ReleasingAWalkKeyStopsTheWalk) {
    Fixture f;
    f.ready(100);
    f.keys({{"l", true}});
    EXPECT_TRUE(f.p().walking_right());
    f.keys({{"l", false}});
    EXPECT_FALSE(f.p().walking_right());
    f.b.seconds(1.5);  // the last step's glide is over
    const float x = f.p().object().transform.position().x;
    f.b.seconds(1.0);
    // The position is compared over a full second, with a small allowance for physics settling;
    // another step would go well beyond 0.02.
    EXPECT_NEAR(f.p().object().transform.position().x, x, 0.02f);
}

// --- healing ---

TEST(HumanFighter, AHealIsPaidOutOnePointAFrameAndTheIconStaysItsWholeLength) {
    Battle b;
    b.extra = [](ew::Scene& s) {
        ew::SceneObject& icon = s.create("cross");
        icon.add<ew::Image>();
        // The icon starts hidden, so finding it active after Add_health shows that the heal itself
        // switched it on.
        icon.set_active(false);
        s.find("bone_player")->get<Player_input>().cross_icn = &icon.get<ew::Image>();
    };
    b.load();
    Player_input& p = b.player();
    ew::SceneObject& icon = *b.scene().find_any("cross");
    p.health = 90;
    // Starting at 90, only the first 10 of the 30 points can raise health. The other 20 are still
    // counted down frame by frame, which keeps the icon up for 30 frames and not 10.
    p.Add_health(30);
    EXPECT_TRUE(icon.active_self());
    b.frames(9);
    EXPECT_FLOAT_EQ(p.health, 99);
    b.frames(1);
    EXPECT_FLOAT_EQ(p.health, 100);
    b.frames(19);
    EXPECT_FLOAT_EQ(p.health, 100) << "never beyond full";
    EXPECT_TRUE(icon.active_self()) << "29 frames in, one point still pending";
    b.frames(1);
    EXPECT_FALSE(icon.active_self());
    EXPECT_FLOAT_EQ(p.pending_heal(), 0);

    // A new heal replaces the one being paid out.
    p.health = 10;
    p.Add_health(30);
    // After 18 frames health is 10 + 18 = 28 and 30 - 18 = 12 points are pending. The second heal
    // sets the pending amount back to 30, and 30 more frames end at 28 + 30 = 58.
    b.frames(18);
    EXPECT_FLOAT_EQ(p.pending_heal(), 12);
    p.Add_health(30);
    EXPECT_FLOAT_EQ(p.pending_heal(), 30) << "not 42";
    b.frames(30);
    EXPECT_FLOAT_EQ(p.health, 58);
}

// --- activation ---

struct StartCase {
    const char* what;
    Levels level;
    // Without a value the key is not written at all, which is a different case from a stored 0,
    // although both start at 100.
    std::optional<float> stored;  // "cur_health"
    float health;
};

class StartHealth : public testing::TestWithParam<StartCase> {};

TEST_P(StartHealth, SurvivalGoesOnWithTheStoredHealthACampaignStartsFull) {
    const StartCase& c = GetParam();
    Battle b;
    // The level and the stored health are set before the load because the fighter takes its start
    // health when the scene activates it.
    Scene_manager::levels = c.level;
    if (c.stored) settings_keys::set(b.store(), settings_keys::cur_health, *c.stored);
    b.load();
    EXPECT_FLOAT_EQ(b.player().health, c.health);
}

// A stored value is used as it is only when it lies above 0 and not above 100; 42.5 passes, while
// 0, -3 and 250 all give 100. The campaign case stores a valid 42.5 to show that it is ignored
// there.
INSTANTIATE_TEST_SUITE_P(Control, StartHealth,
                         testing::Values(StartCase{"survival_stored", Levels::survival, 42.5f, 42.5f},
                                         StartCase{"survival_absent", Levels::survival, std::nullopt, 100},
                                         // No living fighter has 0: the run starts afresh.
                                         StartCase{"survival_zero", Levels::survival, 0.0f, 100},
                                         StartCase{"survival_negative", Levels::survival, -3.0f, 100},
                                         StartCase{"survival_above_full", Levels::survival, 250.0f, 100},
                                         StartCase{"campaign_stored", Levels::level3, 42.5f, 100}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(HumanFighter, EquipsFromTheCrossSceneStateAndBecomesTheOuterLink) {
    Battle b;
    // The four numbers all differ, so an item read from the wrong slot would show up in the checks
    // below.
    transfer_items::sword_trans = 7;
    transfer_items::dagger_trans = 6;
    transfer_items::armor_trans = 4;
    transfer_items::helmet_trans = 5;
    settings_keys::set(b.store(), settings_keys::snd_vol, 0.25f);
    b.load();
    Player_input& p = b.player();
    EXPECT_EQ(p.sword_num, 7);
    EXPECT_EQ(p.dagger_num, 6);
    EXPECT_EQ(p.armor_num, 4);
    EXPECT_EQ(p.helmet_num, 5);
    // The number is also an index into the skin tables: damage must come from entry 7 of the sword
    // table and recharge time from entry 6 of the dagger table.
    EXPECT_FLOAT_EQ(p.sword_data->damage_base, weapon_skins_man::swor_dam_st[7]);
    EXPECT_FLOAT_EQ(p.dagger_recharge_time_value(), weapon_skins_man::dagger_rech_st[6]);
    EXPECT_FLOAT_EQ(p.volume, 0.25f);
    EXPECT_FLOAT_EQ(p.health, 100);
    EXPECT_EQ(Player_input::outer_link.get(), &p);
}

// Each activation equips the fighter again; the animation keeps speed_mod, not a power of it.
TEST(HumanFighter, EquippingAgainKeepsTheAnimationSpeed) {
    Battle b;
    b.load();
    Player_input& p = b.player();
    ASSERT_FLOAT_EQ(p.player_anim->speed, 1.1f);
    // Each round equips twice, once through activation and once by the direct call. Were the speed
    // multiplied each time, the first repeat would already give 1.1 x 1.1 = 1.21.
    for (int again = 1; again <= 2; ++again) {
        p.object().set_active(false);
        p.object().set_active(true);
        EXPECT_FLOAT_EQ(p.player_anim->speed, 1.1f) << "activated again " << again;
        p.Set_sword_param();
        EXPECT_FLOAT_EQ(p.player_anim->speed, 1.1f) << "equipped again " << again;
    }
}

// --- a dead fighter ---

TEST(HumanFighter, ADeadFighterNeitherAttacksNorThrowsNorHeals) {
    Fixture f;
    f.ready(100);
    Player_input& p = f.p();
    p.Add_health(30);  // pending when it dies
    // Health is put well below full, so a point wrongly paid out would be visible and not
    // swallowed by the limit of 100.
    p.health = 50;
    p.Die();
    // Read after Die, so the comparison at the end covers just what happens to a fighter already
    // dead.
    const float health = p.health;
    // Keys and button methods are separate ways into the same moves, so both are tried; the check
    // on a living fighter has to hold in each.
    f.keys({{"i", true}, {"k", true}, {"a", true}, {"d", true}});
    p.Upper_attack_btn();
    p.Lower_attack_btn();
    p.Throw_btn();
    p.Add_health(30);
    // Longer than the 30 frames a heal of 30 would take, so a payout that had gone on would be
    // complete by now.
    f.b.frames(40);
    EXPECT_FLOAT_EQ(p.stamina, 100);
    EXPECT_TRUE(p.dagger_available) << "no throw, no recharge";
    EXPECT_FLOAT_EQ(p.health, health);
    EXPECT_FLOAT_EQ(p.pending_heal(), 0);
}

// --- buttons ---

TEST(HumanFighter, ButtonsAttackUnderTheKeysConditionsAndTheThrowLogsTheDagger) {
    Fixture f;
    f.ready(19.9f);
    Player_input& p = f.p();
    // At 19.9, just under the limit of 20, both calls must do nothing. At 100 the low attack takes
    // the sword's 35 and leaves 65.
    p.Upper_attack_btn();
    p.Lower_attack_btn();
    EXPECT_FLOAT_EQ(p.stamina, 19.9f);
    p.stamina = 100;
    p.Lower_attack_btn();
    EXPECT_FLOAT_EQ(p.stamina, 65);

    // Gives the low attack time to finish, so its clip is over before the dance is asked for.
    f.b.seconds(2.0);
    p.Win_dance();
    f.b.frames(2);
    EXPECT_EQ(clip_name(p), "victory_dance");

    // Emptied right before the throws, so the count below takes in no earlier line that happens to
    // read "False".
    ew::logging::clear_tail();
    p.Throw_btn();
    p.Throw_btn();
    const std::vector<std::string> tail = ew::logging::tail();
    // Both calls log the dagger's availability. The first line is written after the dagger has
    // left and the second call finds none, so each reads "False".
    EXPECT_EQ(std::count(tail.begin(), tail.end(), "False"), 2);
    EXPECT_FALSE(p.dagger_available);
}

// --- death ---

class DeathSequence : public testing::TestWithParam<float> {};  // time scale

// Runs once at normal speed and once at time scale 0. The same delay is expected in both, so it
// has to be counted in unscaled time; a scaled timer would never finish in the paused run.
TEST_P(DeathSequence, EndsTheSurvivalRunAndLoadsTheStartSceneThreeSecondsLater) {
    Battle b;
    auto& store = b.store();
    settings_keys::set(store, settings_keys::body_cnt, 12);
    settings_keys::set(store, settings_keys::cur_health, 40.0f);
    settings_keys::set(store, settings_keys::cur_score, 900);
    settings_keys::set(store, settings_keys::high_score, 1200);
    b.load();
    b.app->time().set_time_scale(GetParam());
    Player_input& p = b.player();
    const double died = b.now();
    p.health = 0;
    p.Die();
    // No frame has run since Die, so the run's three keys must be removed within that call and not
    // when the scene changes. The high score outlives the run.
    EXPECT_FALSE(settings_keys::has(store, settings_keys::body_cnt));
    EXPECT_FALSE(settings_keys::has(store, settings_keys::cur_health));
    EXPECT_FALSE(settings_keys::has(store, settings_keys::cur_score));
    EXPECT_EQ(settings_keys::get(store, settings_keys::high_score), 1200);
    bool screamed = false;
    for (const ew::AudioEvent& e : b.app->service<ew::AudioBackend>().history())
        screamed |= e.kind == ew::AudioEvent::Kind::play && e.clip == "sounds/scream.wav";
    EXPECT_TRUE(screamed);

    while (b.app->active_scene_index() == 1 && b.now() - died < 4) b.frames(1);
    EXPECT_EQ(b.app->active_scene_index(), 0);
    // The tolerance of 0.05 s is three frames at 60 a second, as the change can only be noticed
    // between whole frames.
    EXPECT_NEAR(b.now() - died, Player_input::death_delay, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Control, DeathSequence, testing::Values(1.0f, 0.0f),
                         [](const auto& info) { return info.param > 0 ? std::string("running") : std::string("paused"); });

// --- the HUD's glow ---

TEST(HumanFighter, TheLowStaminaGlowFollowsStaminaWhenTheSceneHasAHud) {
    Battle b;
    b.extra = [](ew::Scene& s) { s.create("HUD").add<Status_bars>(); };
    b.load();
    Player_input& p = b.player();
    // The link can be followed only after the load, once the HUD object made in the hook exists.
    // The other tests here load without one, so the fighter must also work with no HUD to update.
    Status_bars& hud = *Status_bars::outer_link;
    b.frames(2);
    EXPECT_FALSE(hud.stamina_glowing);
    // With regeneration on, 19.9 could pass 20 within the next frame and the glow would never be
    // seen.
    p.stamina_res = 0;
    p.stamina = 19.9f;
    b.frames(1);
    EXPECT_TRUE(hud.stamina_glowing);
    // Exactly 20 already ends the glow, the same limit at which the attack keys begin to work.
    p.stamina = 20;
    b.frames(1);
    EXPECT_FALSE(hud.stamina_glowing);
}

}  // namespace
