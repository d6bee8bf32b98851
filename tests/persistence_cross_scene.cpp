// Cross-scene state: what a new scene copies and loads, the three copies of gold, the volume
// operations and their call back into the main menu, and the catalogue of settings keys.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "battle/float_gold.hpp"
#include "battle/gold_spawner.hpp"
#include "persistence/settings_keys.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/statics.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/ui/controls.hpp"
#include "support/support.hpp"

using namespace ew;
namespace keys = settings_keys;

namespace {

// Stands in for the main menu: records what the volumes were whenever it is told to apply them.
class FakeMenu : public Component, public Menu_audio {
public:
    std::vector<std::pair<float, float>> calls;  // (music, sound) seen by each Audio_set
    void Audio_set() override {
        auto& t = object().get<transfer_items>();
        calls.emplace_back(t.music_vol, t.sound_vol);
    }
};

SceneObject& gold_text(Scene& s, SceneObject* parent) {
    SceneObject& root = s.create("gold text", parent);
    root.add<Label>();
    root.add<Float_gold>();
    return root;
}

// Start scene: "Logic" with cross-scene state, the gold pop-up spawner and the menu.
// Battle scene: "Logic" with cross-scene state and, to show it stays unused there, a spawner.
struct CrossScene : ::testing::Test {
    testing_support::TestApp app;
    bool menu_on_logic = true;

    void SetUp() override {
        app->register_scene(0, {"start", [this](Scene& s) { build(s, true); }, {}});
        app->register_scene(1, {"battle", [this](Scene& s) { build(s, false); }, {}});
    }
    void build(Scene& s, bool start_scene) {
        SceneObject& spot = s.create("gold spot");
        SceneObject& logic = s.create("Logic");
        logic.add<transfer_items>();
        auto& spawner = logic.add<Gold_spawner>();
        spawner.text_pref = gold_text;
        spawner.money_spawn_pos = spot;
        if (start_scene) (menu_on_logic ? logic : s.create("Menu")).add<FakeMenu>();
    }
    transfer_items& trans() { return app->scene()->find("Logic")->get<transfer_items>(); }
    FakeMenu& menu() { return *app->scene()->find_component<FakeMenu>(); }
    SettingsStore& store() { return app->store(); }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (auto* f : app->scene()->find_components<Float_gold>()) out.push_back(f->object().get<Label>().text);
        return out;
    }
    void expect_gold_agrees(int expected) {
        EXPECT_EQ(trans().gold, expected);
        EXPECT_EQ(transfer_items::gold_trans, expected);
        EXPECT_TRUE(keys::has(store(), keys::gold));
        EXPECT_EQ(keys::get(store(), keys::gold), expected);
    }
};

TEST_F(CrossScene, FirstStartWithAnEmptyStore) {
    app->load_scene_now(0);
    auto& t = trans();
    EXPECT_EQ(t.gold, 0);
    EXPECT_EQ(t.sound_vol, 0.5f);
    EXPECT_EQ(t.music_vol, 0.5f);
    EXPECT_EQ(transfer_items::sound_vol_trans, 0.5f);
    EXPECT_EQ(transfer_items::music_vol_trans, 0.5f);
    EXPECT_EQ(t.sword + t.dagger + t.helmet + t.armor, 0);
    EXPECT_FALSE(transfer_items::tutorial);
    // Loading reads; it writes nothing.
    EXPECT_FALSE(keys::has(store(), keys::gold));
    EXPECT_FALSE(keys::has(store(), keys::snd_vol));
}

TEST_F(CrossScene, StoredZerosAreKeptAndAMissingGoldKeepsTheRunsGold) {
    transfer_items::gold_trans = 77;  // gold held from earlier in the run
    app->load_scene_now(0);
    EXPECT_EQ(trans().gold, 77);

    keys::set(store(), keys::gold, 0);
    keys::set(store(), keys::snd_vol, 0.0f);
    keys::set(store(), keys::mus_vol, 0.0f);
    app->load_scene_now(1);
    EXPECT_EQ(trans().gold, 0);
    EXPECT_EQ(trans().sound_vol, 0.0f);
    EXPECT_EQ(trans().music_vol, 0.0f);
}

TEST_F(CrossScene, ChangeGoldInTheStartSceneStoresItAndShowsTheSignedChange) {
    keys::set(store(), keys::gold, 1000);
    app->load_scene_now(0);
    struct Case {
        int change;
        int gold_after;
        const char* text;
    };
    const Case cases[] = {{500, 1500, "+500"}, {-150, 1350, "-150"}, {0, 1350, "+0"}, {-1350, 0, "-1350"}};
    std::vector<std::string> shown;
    for (const auto& c : cases) {
        trans().Change_gold(c.change);
        expect_gold_agrees(c.gold_after);
        shown.push_back(c.text);
    }
    EXPECT_EQ(texts(), shown);
    for (auto* f : app->scene()->find_components<Float_gold>())
        EXPECT_EQ(f->object().parent(), app->scene()->find("gold spot"));
}

TEST_F(CrossScene, ChangeGoldInTheBattleSceneStoresWithoutAText) {
    app->load_scene_now(0);
    trans().Change_gold(40);
    app->load_scene_now(1);
    EXPECT_EQ(trans().gold, 40);
    trans().Change_gold(20);
    expect_gold_agrees(60);
    EXPECT_TRUE(texts().empty());
    // Back in the start scene the stored gold is what a new instance reads.
    app->load_scene_now(0);
    EXPECT_EQ(trans().gold, 60);
}

TEST_F(CrossScene, ChangeGoldAppliesNoFloor) {
    app->load_scene_now(1);
    trans().Change_gold(-25);
    expect_gold_agrees(-25);
}

TEST_F(CrossScene, EquipmentHeldInTheStaticsReachesTheBattleScene) {
    app->load_scene_now(0);
    // The shop writes the instance fields and the statics itself; these do the same.
    trans().Change_sword(7);
    trans().Change_dagger(3);
    trans().Change_helmet(12);
    trans().Change_armor(5);
    app->load_scene_now(1);
    auto& t = trans();
    EXPECT_EQ(t.sword, 7);
    EXPECT_EQ(t.dagger, 3);
    EXPECT_EQ(t.helmet, 12);
    EXPECT_EQ(t.armor, 5);
    // Nothing of the equipment is stored by these.
    EXPECT_FALSE(keys::has(store(), keys::e_sword));
}

TEST_F(CrossScene, VolumesAreHeldStoredAndHandedToTheMenu) {
    app->load_scene_now(0);
    trans().Set_sound(0.25f);
    trans().Set_music(0.75f);
    EXPECT_EQ(transfer_items::sound_vol_trans, 0.25f);
    EXPECT_EQ(transfer_items::music_vol_trans, 0.75f);
    EXPECT_EQ(keys::get(store(), keys::snd_vol), 0.25f);
    EXPECT_EQ(keys::get(store(), keys::mus_vol), 0.75f);
    // The menu runs after the new value is in place, once per change.
    EXPECT_EQ(menu().calls, (std::vector<std::pair<float, float>>{{0.5f, 0.25f}, {0.75f, 0.25f}}));

    app->load_scene_now(1);
    EXPECT_EQ(trans().sound_vol, 0.25f);
    EXPECT_EQ(trans().music_vol, 0.75f);
    trans().Set_sound(0.0f);  // no menu in the battle scene: stored all the same
    EXPECT_EQ(keys::get(store(), keys::snd_vol), 0.0f);
}

TEST_F(CrossScene, OnlyAMenuOnTheSameObjectIsCalled) {
    menu_on_logic = false;
    app->load_scene_now(0);
    trans().Set_sound(0.1f);
    EXPECT_TRUE(menu().calls.empty());
    EXPECT_EQ(keys::get(store(), keys::snd_vol), 0.1f);
}

TEST_F(CrossScene, StaticsReturnToProgramStartForAFreshRun) {
    app->load_scene_now(0);
    trans().Change_gold(10);
    trans().Change_sword(4);
    transfer_items::Set_tutorial(true);
    transfer_items::Set_rate(true);
    ew::statics::reset_all();
    EXPECT_EQ(transfer_items::gold_trans, 0);
    EXPECT_EQ(transfer_items::sword_trans, 0);
    EXPECT_EQ(transfer_items::sound_vol_trans, 0.0f);
    EXPECT_FALSE(transfer_items::Get_tutorial());
    EXPECT_FALSE(transfer_items::Get_rate());
}

TEST(SettingsKeys, NamesAreDistinctAndReserved) {
    std::set<std::string_view> seen;
    for (auto n : keys::fixed_names) {
        EXPECT_FALSE(n.empty());
        EXPECT_TRUE(seen.insert(n).second) << "key named twice: " << n;
        EXPECT_TRUE(keys::is_fixed(n));
    }
    EXPECT_TRUE(keys::is_fixed(""));
    EXPECT_FALSE(keys::is_fixed("s_rusty"));
    EXPECT_FALSE(keys::is_fixed("Gold"));  // keys are case-sensitive
}

TEST(SettingsKeys, TypedAccessUsesTheCataloguesDefaults) {
    testing_support::TestApp app;
    auto& s = app->store();
    EXPECT_EQ(keys::get(s, keys::snd_vol), 0.5f);
    EXPECT_EQ(keys::get(s, keys::snd_vol, keys::snd_vol_absent_full), 1.0f);
    EXPECT_EQ(keys::get(s, keys::cur_health), 100.0f);
    EXPECT_EQ(keys::get(s, keys::e_sword), "");
    keys::set(s, keys::e_sword, "s_nordic");
    keys::set(s, keys::NoPersAds, keys::no_pers_ads_set);
    EXPECT_EQ(s.get_string("e_sword"), "s_nordic");
    EXPECT_EQ(s.type_of("NoPersAds"), SettingsStore::Type::int_);
    keys::remove(s, keys::NoPersAds);
    EXPECT_FALSE(keys::has(s, keys::NoPersAds));
}

}  // namespace
