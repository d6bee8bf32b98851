/*
 * Builds a fighter in code as a tree of scene objects and lists the pictures it needs. The
 * template first gets the fighter component from the spec, then hangs joints and body parts on a
 * scaled rig, working outwards from the hips, because every part needs the fighter and most need
 * the part they connect to. Pointers to the finished pieces then go into the fighter's fields, and
 * only after that come the collision group and the animation controller. The picture lists follow
 * the same look and kit indices, so a scene can load them beforehand. Floor and walls are made
 * separately.
 */
#include "scenes/fighter_template.hpp"

#include <algorithm>

#include "combat/Die.hpp"
#include "combat/Player_contr.hpp"
#include "combat/Sword_script.hpp"
#include "combat/dagger_fly.hpp"
#include "combat/hit_receivers.hpp"
#include "combat/rig_parts.hpp"
#include "combat/weapon_skins_man.hpp"
#include "common/scene_names.hpp"
#include "platform/anim/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/sprite_slot.hpp"
#include "scenes/combat_effects.hpp"

namespace scenes {

using ew::Scene;
using ew::SceneObject;
using ew::Vec2;

namespace {

// Rig geometry in art units (1 = 100 px of the fighter sprites), before the rig scale. The
// animation generator (tools/animgen/fighter_clips.py) uses the same numbers; the rotations
// are its guard stance, which the idle clip starts from.
constexpr Vec2 kHips{-0.05f, 2.2f};
constexpr Vec2 kTorso{0, 0.72f};  // torso centre above the hip joint
constexpr Vec2 kNeck{0, 1.55f};
constexpr Vec2 kHeadCentre{0, 0.5f};
constexpr Vec2 kRightShoulder{0.08f, 1.35f}, kLeftShoulder{-0.08f, 1.35f};
constexpr Vec2 kRightHip{0.1f, 0}, kLeftHip{-0.1f, 0};
constexpr float kUpperArm = 0.98f, kThigh = 1.2f;  // joint to joint
// Measured from the lower arm's centre, which lies 0.49 below the elbow, so the hand is 0.85 below
// the elbow.
constexpr Vec2 kGrip{0, -0.36f};                   // on the lower arm
constexpr float kSwordGripOffset = 1.6f;           // grip centre to the sword picture's centre
constexpr float kBladeFrom = 0.44f, kBladeTo = 3.44f, kBladeWidth = 0.24f;  // along the sword from the grip
constexpr float kDaggerGripOffset = 0.35f;

// Degrees, each relative to the parent joint, so they add up down a limb: the sword arm below the
// elbow stands at -4 + 12 + 58 = 66. The leg angles put both ankles on the ground: 1.2 *
// cos(33.25) + 1.2 * cos(4.4) = 2.2, the height of kHips. Change one and its partner has to
// follow.
struct GuardPose {
    float spine = -4, neck = 4;
    float r_shoulder = 12, r_elbow = 58, sword = -14;
    float l_shoulder = -10, l_elbow = 36;
    float r_hip = 33.25f, r_knee = -28.85f, l_hip = 2.91f, l_knee = -36.34f;
};
constexpr GuardPose kGuard{};

// Sprite order inside one fighter, back to front.
enum Layer {
    // Values run from 1 to 14 and are added to sorting_base. Two overlapping fighters need bases
    // at least 14 apart, or their parts interleave. The sword comes just before the near lower
    // arm, so the hand covers the grip.
    far_upper_arm = 1, held_dagger, far_lower_arm, far_thigh, far_shin, near_thigh, near_shin,
    torso, armour, head, helmet, near_upper_arm, sword_layer, near_lower_arm,
};

// Goes one below the lowest group found on a fighter's root box: -1 in an empty scene, -3 when -1
// and -2 are taken. Gaps are not reused, and positive groups are ignored because the search starts
// at 0.
int next_free_group(Scene& s) {
    int lowest = 0;
    for (Player_contr* f : s.find_components<Player_contr>(true))
        if (auto* box = f->object().try_get<ew::BoxCollider>()) lowest = std::min(lowest, box->group());
    return lowest - 1;
}

// Lives only for one run of the template. It keeps references, so the fighter component must exist
// before the first part is made.
struct Builder {
    Scene& s;
    const FighterSpec& spec;
    Player_contr& fighter;
    std::string art;  // sprite folder of the look

    SceneObject& bone(const std::string& name, SceneObject& parent, Vec2 at, float rotation = 0) {
        SceneObject& b = s.create(name, &parent);
        b.transform.local_position = at;
        b.transform.local_rotation = rotation;
        return b;
    }
    // An empty file still gives a slot with its layer set, but without a picture; armour and
    // helmet start this way and are filled through the fighter's skin pointers.
    ew::SpriteSlot& sprite(SceneObject& o, const std::string& file, int layer) {
        auto& slot = o.add<ew::SpriteSlot>();
        if (!file.empty()) slot.sprite = {art + file};
        slot.sorting_order = spec.sorting_base + layer;
        return slot;
    }
    // A body part: picture, trigger box, hit receiver and the rag-doll part it becomes.
    SceneObject& part(const char* name, SceneObject& parent, Vec2 at, const std::string& file, int layer, Vec2 box,
                      SceneObject* connect) {
        SceneObject& p = bone(name, parent, at);
        // The head passes no file, since its picture sits on a child that is turned back upright.
        if (!file.empty()) sprite(p, file, layer);
        p.add<ew::BoxCollider>(box).set_trigger(true);
        if (spec.look == FighterLook::player)
            p.add<Hit_detector>().player = &fighter;
        else
            p.add<AI_hit>().player = &fighter;
        // `connect` is the part this one hangs from, so that part must be built first; the torso
        // passes null and is the root of the chain.
        auto& die = p.add<Die>();
        die.connect = connect;
        die.master = &fighter.object();
        return p;
    }
    ew::AudioSource& sound(SceneObject& root, const char* name, const char* clip) {
        auto& a = s.create(name, &root).add<ew::AudioSource>();
        a.clip = clip;
        return a;
    }
};

}  // namespace

// Takes the spec by value and the returned function keeps its own copy, so the caller's spec may
// go away. The default name is settled here, once.
ew::Template fighter_template(FighterSpec spec) {
    if (spec.name.empty()) spec.name = spec.look == FighterLook::player ? scene_names::player : "enemy";
    return [spec](Scene& s, SceneObject* parent) -> SceneObject& {
        // Chosen on each instantiation and before this root exists, so one template used twice
        // with group 0 gives two different groups.
        const int group = spec.collision_group != 0 ? spec.collision_group : next_free_group(s);
        SceneObject& root = s.create(spec.name, parent);
        // Mirrors everything below the root, which is why all offsets and angles here are written
        // for a fighter facing right.
        root.transform.local_scale = {spec.facing_right ? 1.0f : -1.0f, 1.0f};
        if (!spec.add_fighter) ew::log_error("fighter '" + spec.name + "': no fighter component given; it stands idle");
        // The callback sees a bare root: no body, collider or animator yet. The fields assigned at
        // the end of this function overwrite what it sets there, moveSpeed for example.
        Player_contr& f = spec.add_fighter ? spec.add_fighter(root) : root.add<Player_contr>();
        Builder b{s, spec, f, spec.look == FighterLook::player ? "sprites/fighter/player/" : "sprites/fighter/enemy/"};

        // The body that walks: upright, no friction, so the damping alone decides a step's glide.
        auto& body = root.add<ew::PhysicsBody>();
        body.set_fixed_rotation(true);
        body.set_damping(kBodyDamping, 0);
        // Raised by half its height so it spans y 0 to 5.6 with the feet at the root. It sits
        // outside the rig and is not scaled by kRigScale. next_free_group reads the group from
        // this box.
        auto& solid = root.add<ew::BoxCollider>(Vec2{kBodyWidth, kBodyHeight}, Vec2{0, kBodyHeight / 2});
        solid.set_friction(0);
        auto& anim = root.add<ew::Animator>();

        SceneObject& rig = b.bone("rig", root, {0, 0});
        rig.transform.local_scale = {kRigScale, kRigScale};
        SceneObject& hips = b.bone("hips", rig, kHips);
        // Shares the hip joint's position but is a separate bone, so leaning it moves torso, head
        // and arms and leaves the legs alone.
        SceneObject& spine = b.bone("spine", hips, {0, 0}, kGuard.spine);

        SceneObject& torso = b.part("torso_sprite", spine, kTorso, "torso.svg", Layer::torso, {0.9f, 1.7f}, nullptr);
        auto& armour = b.sprite(b.bone("armor", torso, {0, 0}), "", Layer::armour);

        SceneObject& neck = b.bone("neck", spine, kNeck, kGuard.neck);
        // The head part is turned a quarter so its hinge (-0.57, 0) lands on the neck; its
        // picture turns back upright.
        SceneObject& head = b.part("head_sprite", neck, kHeadCentre, "", Layer::head, {0.95f, 0.9f}, &torso);
        // Set after part(), which takes no rotation. The quarter turn carries the hinge from
        // (-0.57, 0) to (0, -0.57); added to the centre at (0, 0.5) that gives (0, -0.07), almost
        // on the neck joint.
        head.transform.local_rotation = 90;
        SceneObject& face = b.bone("head", head, {0, 0}, -90);
        b.sprite(face, "head.svg", Layer::head);
        auto& helmet = b.sprite(b.bone("helmet", face, {0, 0}), "", Layer::helmet);

        // Sword arm, near the viewer.
        SceneObject& r_sh = b.bone("right shoulder", spine, kRightShoulder, kGuard.r_shoulder);
        // A limb's picture is centred half a length below its joint, so turning the joint swings
        // it from the end. The elbow hangs from the shoulder joint, not from this part.
        SceneObject& r_upper = b.part("right arm sprite", r_sh, {0, -kUpperArm / 2}, "upper_arm.svg", Layer::near_upper_arm,
                                      {0.34f, 1.0f}, &torso);
        SceneObject& r_el = b.bone("right elbow", r_sh, {0, -kUpperArm}, kGuard.r_elbow);
        SceneObject& r_lower = b.part("right lower arm", r_el, {0, -kUpperArm / 2}, "lower_arm.svg", Layer::near_lower_arm,
                                      {0.32f, 1.0f}, &r_upper);

        // Names from the rig down to here spell kSwordPath, so renaming or reparenting a bone
        // means changing that path too. The kicker, dagger hand, block and release objects have
        // such paths as well.
        SceneObject& sword = b.bone("sword", r_lower, kGrip, kGuard.sword);
        sword.tag = "sword";
        auto& sword_skin = sword.add<ew::SpriteSlot>();
        sword_skin.offset = {kSwordGripOffset, 0};
        sword_skin.sorting_order = spec.sorting_base + Layer::sword_layer;
        // 3.44 - 0.44 = 3 long and centred at 1.94, so it covers the blade and leaves out the
        // grip.
        auto& blade = sword.add<ew::BoxCollider>(Vec2{kBladeTo - kBladeFrom, kBladeWidth},
                                                 Vec2{(kBladeFrom + kBladeTo) / 2, 0});
        blade.set_trigger(true);
        blade.set_enabled(false);  // the attack clips switch it on for the cut
        // Unlike the blade this one is solid. It reaches from -0.3 behind the grip to the tip at
        // 3.44, and starts disabled, with Sword_rest holding the pointer to it.
        auto& rest = sword.add<ew::BoxCollider>(Vec2{kBladeTo + 0.3f, 0.12f}, Vec2{(kBladeTo - 0.3f) / 2, 0});
        rest.set_enabled(false);
        sword.add<Sword_rest>().rest = &rest;
        auto& sword_data = sword.add<Sword_script>();

        // Free arm, behind the body; it holds and throws the dagger.
        SceneObject& l_sh = b.bone("left shoulder", spine, kLeftShoulder, kGuard.l_shoulder);
        SceneObject& l_upper = b.part("left arm", l_sh, {0, -kUpperArm / 2}, "upper_arm.svg", Layer::far_upper_arm,
                                      {0.34f, 1.0f}, &torso);
        SceneObject& l_el = b.bone("left elbow", l_sh, {0, -kUpperArm}, kGuard.l_elbow);
        SceneObject& l_lower = b.part("left lower arm", l_el, {0, -kUpperArm / 2}, "lower_arm.svg", Layer::far_lower_arm,
                                      {0.32f, 1.0f}, &l_upper);
        SceneObject& hand_dagger = b.bone("dagger_container", l_lower, kGrip);
        auto& held = hand_dagger.add<ew::SpriteSlot>();
        held.offset = {kDaggerGripOffset, 0};
        held.sorting_order = spec.sorting_base + Layer::held_dagger;
        held.set_enabled(false);  // shown by the throw clip until the release

        // Legs: the near one leads and kicks.
        SceneObject& r_hip = b.bone("right hip", hips, kRightHip, kGuard.r_hip);
        SceneObject& r_thigh = b.part("right leg image", r_hip, {0, -kThigh / 2}, "thigh.svg", Layer::near_thigh,
                                      {0.44f, 1.2f}, &torso);
        SceneObject& r_knee = b.bone("right knee", r_hip, {0, -kThigh}, kGuard.r_knee);
        SceneObject& r_shin = b.part("right lower leg", r_knee, {0, -kThigh / 2}, "shin.svg", Layer::near_shin,
                                     {0.4f, 1.2f}, &r_thigh);
        SceneObject& foot = b.bone("kicker", r_shin, {0.05f, -0.55f});
        foot.add<ew::CircleCollider>(0.28f).set_trigger(true);
        foot.add<kicker>();
        foot.add<Kick_landed>();
        foot.set_active(false);  // on for the moment of impact

        SceneObject& l_hip = b.bone("left hip", hips, kLeftHip, kGuard.l_hip);
        SceneObject& l_thigh = b.part("leg image", l_hip, {0, -kThigh / 2}, "thigh.svg", Layer::far_thigh,
                                      {0.44f, 1.2f}, &torso);
        SceneObject& l_knee = b.bone("left knee", l_hip, {0, -kThigh}, kGuard.l_knee);
        SceneObject& l_shin = b.part("lower leg image", l_knee, {0, -kThigh / 2}, "shin.svg", Layer::far_shin,
                                     {0.4f, 1.2f}, &l_thigh);

        // A tall guard in front of the body, so a blow meets it before the body.
        SceneObject& guard = b.bone("block_det", rig, {1.25f, 3.0f});
        // Covers x 1.0 to 1.5 in rig units, 1.15 to 1.73 after scaling, so it sticks out past the
        // solid body's front at 1.3.
        guard.add<ew::BoxCollider>(Vec2{0.5f, 6.0f}).set_trigger(true);
        guard.add<Block_sound>().spark_pref = spark_template(kRigScale);
        guard.set_active(false);

        SceneObject& release = b.bone("throw_release", rig, {0, 0});
        release.add<throw_trigger>().player = &root;
        release.set_active(false);

        if (spec.look == FighterLook::enemy) {
            // A dagger that flew past the back has missed.
            SceneObject& miss = b.bone("miss_detect", rig, {-1.4f, 3.0f});
            // Spans x -1.84 to -1.38 after scaling, just behind the body's back edge at -1.3.
            miss.add<ew::BoxCollider>(Vec2{0.4f, 6.0f}).set_trigger(true);
            miss.add<dagger_miss_detect>().script = &f;
        }

        f.player_anim = &anim;
        f.rb = &body;
        f.dagger_container = &hand_dagger;
        // The thrown dagger gets the same group as the fighter's own colliders.
        f.dagger_pref = dagger_template(group, kRigScale);
        f.sword_data = &sword_data;
        f.blood_pref = blood_template(kRigScale);
        // Must keep the order of kBodyParts: torso first, each part after the one it connects to.
        f.bodyparts = {&torso, &head, &r_upper, &r_lower, &l_upper, &l_lower, &r_thigh, &r_shin, &l_thigh, &l_shin};
        f.hit_sound = &b.sound(root, "hit_sound", "sounds/hit.wav");
        f.sword_sound = &b.sound(root, "sword_sound", "sounds/whoosh.wav");
        f.death_scream = &b.sound(root, "death_scream", "sounds/scream.wav");
        f.sword_skin = &sword_skin;
        f.helmet_skin = &helmet;
        f.armor_skin = &armour;
        f.sword_col = &blade;
        f.block_det = &guard;
        f.moveSpeed = kMoveSpeed;
        f.dagger_throw_speed = kDaggerThrowSpeed;
        f.dagger_rot_speed = kDaggerRotSpeed;

        // Comes after the last collider has been added, so the whole fighter shares the number.
        ew::set_collision_group(root, group);
        // A controller that fails to load is only logged; the fighter is still returned, complete
        // but without its animations.
        if (std::string error = anim.load_controller(kControllerAsset); !error.empty())
            ew::log_error("fighter '" + spec.name + "': " + error);
        return root;
    };
}

std::vector<ew::ScenePicture> fighter_pictures(FighterLook look, std::array<int, 4> kit) {
    const std::string art = look == FighterLook::player ? "sprites/fighter/player/" : "sprites/fighter/enemy/";
    std::vector<ew::ScenePicture> out;
    // Six files cover ten parts, as both arms and both legs share theirs.
    for (const char* part : {"torso.svg", "head.svg", "upper_arm.svg", "lower_arm.svg", "thigh.svg", "shin.svg"})
        out.push_back({art + part, {}, kRigScale});
    const std::vector<ew::ScenePicture> worn = kit_pictures(kit);
    out.insert(out.end(), worn.begin(), worn.end());
    return out;
}

std::vector<ew::ScenePicture> kit_pictures(std::array<int, 4> kit) {
    std::vector<ew::ScenePicture> out;
    // Empty pictures (no helmet, no armour) and indices out of range show nothing.
    auto wear = [&](const std::vector<ew::Sprite>& pictures, int index) {
        // A negative index wraps to a huge value here, so the test below checks the sign of the
        // original as well.
        const auto i = static_cast<std::size_t>(index);
        if (index >= 0 && i < pictures.size() && !pictures[i].empty()) out.push_back({pictures[i].path, {}, kRigScale});
    };
    wear(weapon_skins_man::sword_sprites(), kit[0]);
    wear(weapon_skins_man::dagger_sprites(), kit[1]);
    wear(weapon_skins_man::armour_sprites(), kit[2]);
    wear(weapon_skins_man::helmet_sprites(), kit[3]);
    return out;
}

SceneObject& add_floor(Scene& s, float left, float right) {
    SceneObject& floor = s.create("ground");
    floor.transform.local_position = {(left + right) / 2, -1};
    // Two units longer at each end than the walkable stretch, so it also runs under the walls:
    // from -29 to 29 it spans -31 to 31.
    floor.add<ew::BoxCollider>(Vec2{right - left + 4, 2});  // top at y 0
    for (float x : {left, right}) {
        SceneObject& wall = s.create(x == left ? "left wall" : "right wall", &floor);
        // Shifted outwards by half the wall's thickness, which puts the inner face exactly on
        // `left` or `right`.
        wall.transform.set_position({x + (x == left ? -0.5f : 0.5f), 10});
        wall.add<ew::BoxCollider>(Vec2{1, 20});
    }
    return floor;
}

}  // namespace scenes
