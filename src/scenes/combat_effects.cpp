/*
 * Builds the short-lived objects of a fight and two objects that other code looks up by name. The
 * three template functions create nothing themselves: each returns a function that makes one
 * object under a given parent when it is called. The two add functions create their object in the
 * scene at once. Sorting orders are set around one constant, so a dagger is drawn at 199, blood at
 * 200 and a spark at 201.
 */
#include "scenes/combat_effects.hpp"

#include "combat/Die.hpp"
#include "combat/dagger_fly.hpp"
#include "combat/weapon_skins_man.hpp"
#include "common/scene_names.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/sprite_slot.hpp"

namespace scenes {

using ew::Scene;
using ew::SceneObject;
using ew::Vec2;

ew::Template dagger_template(int collision_group, float scale) {
    // Captured by value, because the returned function runs after these parameters are gone.
    return [collision_group, scale](Scene& s, SceneObject* parent) -> SceneObject& {
        SceneObject& d = s.create("dagger", parent);
        d.tag = "dagger";
        d.transform.local_scale = {scale, scale};
        // The picture is set by the thrower; it spins about its middle.
        auto& slot = d.add<ew::SpriteSlot>();
        slot.sorting_order = kEffectsSortingOrder - 1;
        // Moved by its flight every physics step, not by gravity or contacts.
        auto& body = d.add<ew::PhysicsBody>();
        body.set_gravity_scale(0);
        // As a trigger it reports overlaps without pushing whatever it touches.
        d.add<ew::CircleCollider>(0.3f).set_trigger(true);
        auto& whoosh = d.add<ew::AudioSource>();
        whoosh.clip = "sounds/whoosh.wav";
        whoosh.play_on_start = true;
        // The flight gets a pointer to the audio source on the same object, so that source has to
        // be added first.
        d.add<dagger_fly>().whoosh = &whoosh;
        ew::set_collision_group(d, collision_group);
        return d;
    };
}

ew::Template blood_template(float scale) {
    return [scale](Scene& s, SceneObject* parent) -> SceneObject& {
        SceneObject& b = s.create("blood", parent);
        b.transform.local_scale = {scale, scale};
        auto& slot = b.add<ew::SpriteSlot>();
        slot.sprite = {"sprites/fx/blood.svg"};
        slot.sorting_order = kEffectsSortingOrder;
        b.add<Destroy_blood>().time = kBloodSeconds;
        return b;
    };
}

ew::Template spark_template(float scale) {
    return [scale](Scene& s, SceneObject* parent) -> SceneObject& {
        SceneObject& k = s.create("spark", parent);
        k.transform.local_scale = {scale, scale};
        auto& slot = k.add<ew::SpriteSlot>();
        slot.sprite = {"sprites/fx/spark.svg"};
        slot.sorting_order = kEffectsSortingOrder + 1;
        // Unlike the blood, the spark carries no component that ends it, so its removal is left to
        // whoever spawned it.
        return k;
    };
}

SceneObject& add_weapon_images(Scene& s) {
    SceneObject& o = s.create(scene_names::weapon_images);
    auto& arsenal = o.add<weapon_skins_man>();
    arsenal.swords = weapon_skins_man::sword_sprites();
    arsenal.daggers = weapon_skins_man::dagger_sprites();
    arsenal.helmets = weapon_skins_man::helmet_sprites();
    arsenal.armor = weapon_skins_man::armour_sprites();
    return o;
}

SceneObject& add_parry_sound(Scene& s) {
    SceneObject& o = s.create(scene_names::parry_sound);
    // Only the clip is set here; play_on_start is not switched on as it is for the dagger's
    // whoosh.
    o.add<ew::AudioSource>().clip = "sounds/parry.wav";
    return o;
}

}  // namespace scenes
