// The fighter template as the combat code needs it: the ten named body parts, the equipment in
// its slots, a body that stands and steps, and an animation set that answers every move.
#include <cmath>

#include "combat/hit_receivers.hpp"
#include "combat/dagger_fly.hpp"
#include "combat/Sword_script.hpp"
#include "combat/weapon_skins_man.hpp"
#include "combat_fighter_stage.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/render/sprite_slot.hpp"

using namespace fighter_stage;
using scenes::FighterLook;

namespace {

// Runs for both looks, because the computer fighter's parts carry one more component than the
// human's. The order of the list matters as much as its content: other tests and the damage code
// reach the torso as bodyparts[0], and the joints between the parts rely on each part coming after
// the one it hangs from.
TEST(FighterRig, BodyPartsAreNamedWiredAndListedTorsoFirst) {
    for (FighterLook look : {FighterLook::player, FighterLook::enemy}) {
        Stage st;
        BareFighter& f = st.fighter(0, true, {}, look);
        ASSERT_EQ(f.bodyparts.size(), scenes::kBodyParts.size());
        // Parts already checked in this pass. A part is added at the end of its turn, so one that
        // connects to itself or to a later part fails the search below.
        std::vector<ew::SceneObject*> seen;
        for (std::size_t i = 0; i < f.bodyparts.size(); ++i) {
            ew::SceneObject* part = f.bodyparts[i].get();
            ASSERT_TRUE(part);
            SCOPED_TRACE(part->name);
            EXPECT_EQ(part->name, scenes::kBodyParts[i]);
            EXPECT_TRUE(part->is_descendant_of(f.object()));
            auto* box = part->try_get<ew::BoxCollider>();
            ASSERT_TRUE(box);
            EXPECT_TRUE(box->is_trigger());
            EXPECT_TRUE(part->try_get_in_children<ew::SpriteSlot>()) << "drawn";
            Hit_receiver* receiver = part->try_get<Hit_receiver>();
            ASSERT_TRUE(receiver);
            EXPECT_EQ(receiver->owner(), &f);
            // The two sides are compared as booleans, so this demands the component on the enemy
            // look and equally demands its absence on the player look.
            EXPECT_EQ(part->try_get<AI_hit>() != nullptr, look == FighterLook::enemy);
            auto* die = part->try_get<Die>();
            ASSERT_TRUE(die);
            EXPECT_EQ(die->master.get(), &f.object());
            if (i == 0) {
                // The torso is the root of the joints and hangs from nothing.
                EXPECT_FALSE(die->connect);
            } else {
                // It hangs from a part listed before it, so that part has its body first.
                ASSERT_TRUE(die->connect);
                EXPECT_NE(std::find(seen.begin(), seen.end(), die->connect.get()), seen.end());
            }
            seen.push_back(part);
        }
    }
}

// Checks the resting state along with the wiring. The blade's collider, the guard, the foot and
// the throw release must all start switched off, since each of them acts as soon as it is on and
// the clips are what turn them on.
TEST(FighterRig, EveryTemplateFieldIsFilled) {
    Stage st;
    BareFighter& f = st.fighter(0, true);
    // Stops here if the animator did not bind, printing its own error, because the remaining
    // checks would say little about a fighter without working clips.
    ASSERT_TRUE(f.player_anim && f.player_anim->bound()) << f.player_anim->error();
    EXPECT_EQ(f.rb.get(), f.object().try_get<ew::PhysicsBody>());
    ASSERT_TRUE(f.sword_data);
    ew::SceneObject& sword = f.sword_data->object();
    EXPECT_EQ(sword.tag, "sword");
    EXPECT_EQ(f.sword_col.get(), sword.try_get<ew::BoxCollider>());
    EXPECT_TRUE(f.sword_col->is_trigger());
    EXPECT_FALSE(f.sword_col->enabled()) << "no blow outside an attack";
    EXPECT_EQ(f.sword_skin.get(), sword.try_get<ew::SpriteSlot>());
    EXPECT_EQ(sword.parent()->name, "right lower arm");
    ASSERT_TRUE(f.block_det);
    EXPECT_TRUE(f.block_det->try_get<Block_sound>());
    EXPECT_FALSE(f.block_det->active_self());
    // child() throws when the path does not exist, so a renamed or moved node ends the test with
    // the missing path in the message instead of a null dereference.
    ew::SceneObject& foot = child(f, scenes::kKickerPath);
    EXPECT_TRUE(foot.try_get<kicker>());
    EXPECT_FALSE(foot.active_self());
    ew::SceneObject& release = child(f, scenes::kThrowReleasePath);
    EXPECT_EQ(release.get<throw_trigger>().player.get(), &f.object());
    EXPECT_FALSE(release.active_self());
    EXPECT_EQ(f.dagger_container.get(), &child(f, scenes::kDaggerHandPath));
    EXPECT_EQ(f.dagger_container->parent()->name, "left lower arm");
    EXPECT_TRUE(f.dagger_pref && f.blood_pref);
    EXPECT_TRUE(f.hit_sound && f.sword_sound && f.death_scream);
    EXPECT_EQ(f.hit_sound->clip, "sounds/hit.wav");
    EXPECT_EQ(f.death_scream->clip, "sounds/scream.wav");
    EXPECT_GT(f.moveSpeed, 0);
    EXPECT_GT(f.dagger_throw_speed, 0);
    EXPECT_GT(f.dagger_rot_speed, 0);
    EXPECT_FALSE(f.object().find_child(scenes::kMissDetectPath)) << "only the computer fighter watches for misses";
}

// Two computer fighters share one stage, facing opposite ways, so a sensor placed at a fixed world
// offset instead of a mirrored one would fail for one of them.
TEST(FighterRig, ComputerFighterWatchesForMissesBehindItsBack) {
    Stage st;
    for (bool right : {true, false}) {
        BareFighter& f = st.fighter(right ? -5 : 5, right, {}, FighterLook::enemy, right ? "a" : "b");
        st.frames(1);
        ew::SceneObject& miss = child(f, scenes::kMissDetectPath);
        EXPECT_EQ(miss.get<dagger_miss_detect>().script.get(), &f);
        EXPECT_TRUE(miss.get<ew::BoxCollider>().is_trigger());
        const float behind = miss.transform.position().x - x_of(f);
        // The sign flip turns both facings into the same test. A sensor 1.5 behind a fighter
        // facing right gives behind = -1.5; behind one facing left it gives +1.5, negated to -1.5.
        // Both are below -1.
        EXPECT_LT(right ? behind : -behind, -1.0f) << "behind the back";
    }
}

// In Box2D, shapes that share a negative group index never collide with each other. One such group
// per fighter keeps its blade, foot and dagger from touching its own body.
TEST(FighterRig, OwnCollidersShareOneNegativeGroupPerFighter) {
    Stage st;
    auto p = st.pair(20);  // a dagger of each, in flight at once
    p.left->Throw();
    p.right->Throw();
    int groups[2] = {0, 0};
    int k = 0;
    for (BareFighter* f : {p.left, p.right}) {
        const int g = f->object().get<ew::BoxCollider>().group();
        EXPECT_LT(g, 0);
        // Walks the colliders of the whole scene and keeps those of this fighter, the root's own
        // included, so a collider added to the template later is covered without changing the
        // test.
        for (ew::Collider* c : st.scene().find_components<ew::Collider>(true))
            if (c->object().is_descendant_of(f->object()) || &c->object() == &f->object()) {
                EXPECT_EQ(c->group(), g);
            }
        groups[k++] = g;
    }
    // With equal groups the two fighters would pass through each other and no blow between them
    // could land.
    EXPECT_NE(groups[0], groups[1]);
    // Throw() does not release the dagger at once; the clip does that later. Both must exist at
    // the same moment before their groups are read.
    ASSERT_TRUE(st.until([&] { return st.count("dagger") == 2; }));
    for (ew::SceneObject* o : st.scene().objects())
        if (o->name == "dagger") {
            const int g = o->get<ew::CircleCollider>().group();
            EXPECT_TRUE(g == groups[0] || g == groups[1]) << "a dagger flies in its thrower's group";
        }
}

// Kit values are in the order sword, dagger, armour, helmet, so {7, 3, 4, 6} means armour 4 and
// helmet 6. The expected sprites come from the arsenal in the scene, which ties the test to the
// item index and not to file names.
TEST(FighterRig, EquipmentSlotsShowTheEquippedItems) {
    struct Case {
        Kit kit;
    };
    const Case cases[] = {{{0, 0, 0, 0}}, {{7, 3, 4, 6}}, {{23, 17, 12, 12}}, {{13, 8, 1, 5}}};
    Stage st;
    auto& arsenal = st.scene().find("Weapon Images")->get<weapon_skins_man>();
    int n = 0;
    for (const Case& c : cases) {
        // The fighters stay in the same stage, so each gets its own name and stands 4 units from
        // the last.
        BareFighter& f = st.fighter(static_cast<float>(n) * 4, true, c.kit, FighterLook::player, "f" + std::to_string(n));
        ++n;
        EXPECT_EQ(f.sword_skin->sprite, arsenal.swords[c.kit.sword]);
        EXPECT_FALSE(f.sword_skin->sprite.empty());
        EXPECT_EQ(f.helmet_skin->sprite, arsenal.helmets[c.kit.helmet]);
        EXPECT_EQ(f.armor_skin->sprite, arsenal.armor[c.kit.armor]);
        // Helmet 0 means bare-headed: its sprite must be empty, and every other helmet in the
        // cases must have one.
        EXPECT_EQ(f.helmet_skin->sprite.empty(), c.kit.helmet == 0);
        // The helmet sits on the head and the armour on the torso.
        EXPECT_TRUE(f.helmet_skin->object().is_descendant_of(child(f, "rig/hips/spine/neck/head_sprite")));
        EXPECT_EQ(f.armor_skin->object().parent()->name, "torso_sprite");
    }
}

// The fighter's origin lies at its feet, so a root height of 0 is standing on the floor. The long
// wait lets a body that sinks, bounces or slides upward show itself.
TEST(FighterRig, StandsOnTheGroundAtFullHeight) {
    Stage st;
    auto p = st.pair(7);
    st.seconds(1.5);
    for (BareFighter* f : {p.left, p.right}) {
        EXPECT_NEAR(f->object().transform.position().y, 0, 0.05);
        EXPECT_NEAR(f->rb->velocity().y, 0, 0.05);
        const float head = child(*f, "rig/hips/spine/neck/head_sprite").transform.position().y;
        EXPECT_GT(head, 4.5f);
        EXPECT_LT(head, 6.0f);
        // The kicking foot's node stands in for the sole; it has a position although it is
        // switched off.
        const float sole = child(*f, scenes::kKickerPath).transform.position().y;
        EXPECT_NEAR(sole, 0.1f, 0.25f) << "the boots reach the ground";
    }
}

// Step_for and Step_back name world directions, not forward and backward: Step_for goes towards +x
// even for a fighter facing left. Both play the same clip, so the distance is what tells them
// apart.
TEST(FighterRig, AStepMovesAboutOneAndAHalfUnitsAndStops) {
    struct Case {
        bool facing_right;
        bool forward_call;  // Step_for (towards +x) or Step_back
        float sign;
    };
    const Case cases[] = {{true, true, 1}, {true, false, -1}, {false, true, 1}, {false, false, -1}};
    for (const Case& c : cases) {
        Stage st;
        BareFighter& f = st.fighter(0, c.facing_right);
        st.settle();
        const float x0 = x_of(f);
        c.forward_call ? f.Step_for() : f.Step_back();
        st.frames(2);
        EXPECT_EQ(clip(f), "step_back");
        st.seconds(2.0);
        // Multiplying by the expected sign makes travel in the right direction positive. Step_back
        // from 0 to -1.5 gives 1.5 and passes; a step the wrong way comes out negative and fails
        // the lower bound.
        const float moved = (x_of(f) - x0) * c.sign;
        EXPECT_GT(moved, 1.2f);
        EXPECT_LT(moved, 1.8f);
        EXPECT_NEAR(f.rb->velocity().x, 0, 0.02);
        EXPECT_EQ(clip(f), "idle_player");
    }
}

TEST(FighterRig, FightersCannotWalkThroughEachOther) {
    Stage st;
    auto p = st.pair(3.0f);
    // The left one keeps stepping right, as a held walk button does.
    for (int i = 0; i < 300; ++i) {
        // A step is asked for only when the fighter is idle again, so the steps follow one another
        // for the whole run.
        if (p.left->idle_state) p.left->Step_for();
        st.frames(1);
        // Checked after every frame, so passing through and coming back would be caught too. The
        // bodies may overlap by less than 0.05, which leaves room for the physics solver.
        ASSERT_LT(x_of(*p.left), x_of(*p.right) - scenes::kBodyWidth + 0.05f);
    }
    // The loop above would also hold for a fighter that stopped short; this shows that the gap
    // really closed.
    EXPECT_NEAR(x_of(*p.right) - x_of(*p.left), scenes::kBodyWidth, 0.1f) << "pressed together, not through";
}

// Which clip each move plays, and that the one-shots come back to the guard by themselves.
TEST(FighterRig, EveryMovePlaysItsClipAndReturnsToGuard) {
    // The sword number picks the variant: 7 is a rapier and thrusts, 0 is not and swings. The
    // recoil and the knock-down are triggered directly on the animator, so no damage or push takes
    // part.
    struct Case {
        int sword;
        std::function<void(BareFighter&)> move;
        const char* clip;
    };
    const Case cases[] = {
        {0, [](BareFighter& f) { f.Upper_attack(); }, "Heavy_swing"},
        {0, [](BareFighter& f) { f.Lower_attack(); }, "upper_attack"},
        {7, [](BareFighter& f) { f.Upper_attack(); }, "Heavy_thrust"},
        {7, [](BareFighter& f) { f.Lower_attack(); }, "upper_attack2"},
        {0, [](BareFighter& f) { f.Kick(); }, "kick"},
        {0, [](BareFighter& f) { f.Throw(); }, "throw"},
        {0, [](BareFighter& f) { f.Step_for(); }, "step_back"},
        {0, [](BareFighter& f) { f.player_anim->set_trigger("suffer_up"); }, "recoil"},
        {0, [](BareFighter& f) { f.player_anim->set_trigger("suffer_down"); }, "knock_down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        Stage st;
        BareFighter& f = st.fighter(0, true, {c.sword});
        st.settle();
        EXPECT_EQ(clip(f), "idle_player");
        c.move(f);
        // The animator needs a frame or two to turn a trigger into a playing clip.
        st.frames(2);
        EXPECT_EQ(clip(f), c.clip);
        // Measured from when the clip is already playing, so the length leaves out the two frames
        // above.
        const double started = st.app->time().real_time();
        EXPECT_TRUE(st.until([&] { return clip(f) == "idle_player"; }, 2.0));
        const double length = st.app->time().real_time() - started;
        EXPECT_GT(length, 0.3);
        EXPECT_LT(length, 1.3);
    }
}

// The integer "anim" selects the held stances: 1 is the guard, 2 the victory dance. Unlike the
// triggered moves, they last until something changes it, hence the waits far longer than a
// one-shot clip.
TEST(FighterRig, GuardIsHeldAndVictoryDances) {
    Stage st;
    BareFighter& f = st.fighter(0, true);
    st.settle();
    f.Dodge();
    st.frames(2);
    EXPECT_EQ(clip(f), "Upper_block");
    EXPECT_TRUE(f.dodged_up);
    st.seconds(2.0);
    EXPECT_EQ(clip(f), "Upper_block") << "held while anim is 1";
    EXPECT_TRUE(f.block_det->active_self());
    f.Return_idle();
    // Lowering the guard must also switch its detector off, or the fighter would go on parrying in
    // the idle stance.
    st.frames(2);
    EXPECT_EQ(clip(f), "idle_player");
    EXPECT_FALSE(f.block_det->active_self());
    f.player_anim->set_int("anim", 2);
    st.frames(2);
    EXPECT_EQ(clip(f), "victory_dance");
    st.seconds(3.0);
    EXPECT_EQ(clip(f), "victory_dance") << "dances on";
    // A kick lowers the guard and kicks.
    f.player_anim->set_int("anim", 1);
    st.frames(3);
    EXPECT_EQ(clip(f), "Upper_block");
    f.Kick();
    st.frames(3);
    EXPECT_EQ(clip(f), "kick");
}

// The animations switch the blow, the foot, the guard and the release; nothing stays on.
TEST(FighterRig, ClipsSwitchTheirCollidersOnAndOffAgain) {
    struct Case {
        int sword;
        std::function<void(BareFighter&)> move;
        const char* what;  // which switch the move turns on
    };
    const Case cases[] = {
        {0, [](BareFighter& f) { f.Upper_attack(); }, "sword"}, {0, [](BareFighter& f) { f.Lower_attack(); }, "sword"},
        {7, [](BareFighter& f) { f.Upper_attack(); }, "sword"}, {7, [](BareFighter& f) { f.Lower_attack(); }, "sword"},
        {0, [](BareFighter& f) { f.Kick(); }, "kicker"},       {0, [](BareFighter& f) { f.Throw(); }, "throw_release"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage st;
        BareFighter& f = st.fighter(0, true, {c.sword});
        st.settle();
        // Reads one switch by name. The blade is a collider that is enabled, while the foot and
        // the release are whole objects that are activated.
        auto on = [&](const std::string& what) {
            if (what == "sword") return f.sword_col->enabled();
            if (what == "kicker") return child(f, scenes::kKickerPath).active_self();
            return child(f, scenes::kThrowReleasePath).active_self();
        };
        c.move(f);
        int frames_on = 0;
        for (int i = 0; i < 90; ++i) {
            st.frames(1);
            if (on(c.what)) ++frames_on;
            // Compared as strings, since comparing the char pointers would not compare the text.
            // Checking in every frame catches a clip that turns on another move's switch even
            // briefly.
            for (const char* other : {"sword", "kicker", "throw_release"})
                if (other != std::string(c.what)) {
                    EXPECT_FALSE(on(other)) << other;
                }
        }
        // The switch must stay on for 4 to 29 frames: long enough for physics steps to notice the
        // contact, short enough not to cover the whole move.
        EXPECT_GT(frames_on, 3);
        EXPECT_LT(frames_on, 30) << "only for the moment of the blow";
        EXPECT_FALSE(on(c.what));
        EXPECT_FALSE(f.block_det->active_self());
    }
}

// A move cut short by a blow leaves nothing switched on.
TEST(FighterRig, RecoilPutsTheBlowAway) {
    Stage st;
    BareFighter& f = st.fighter(0, true);
    st.settle();
    f.Upper_attack();
    // The blow must really be live when it is interrupted; otherwise the final check would pass
    // without testing anything.
    ASSERT_TRUE(st.until([&] { return f.sword_col->enabled(); }));
    f.player_anim->set_trigger("suffer_up");
    st.frames(2);
    EXPECT_EQ(clip(f), "recoil");
    EXPECT_FALSE(f.sword_col->enabled());
}

}  // namespace
