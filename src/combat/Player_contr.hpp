#pragma once
// The fighter record shared by the human and the computer fighter: equipment and stats, the
// damage rules, the shared moves and their contract with the animation data, death.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/sprite.hpp"

namespace ew {
class Animator;
class PhysicsBody;
class BoxCollider;
class AudioSource;
class SpriteSlot;
struct ClipInfo;
}  // namespace ew
class Sword_script;
class weapon_skins_man;

class Player_contr : public ew::Component {
public:
    static constexpr float kick_st_hit = 25;
    static constexpr float min_at_st = 20;
    static constexpr float stam_base = 0.2f;

    // --- template data ---
    ew::Ref<ew::Animator> player_anim;
    ew::Ref<ew::PhysicsBody> rb;
    ew::Ref<ew::SceneObject> dagger_container;
    ew::Template dagger_pref;
    ew::Ref<Sword_script> sword_data;
    ew::Template blood_pref;
    std::vector<ew::Ref<ew::SceneObject>> bodyparts;  // torso first, each after the part it hangs from
    ew::Ref<ew::AudioSource> hit_sound;
    ew::Ref<ew::AudioSource> sword_sound;
    ew::Ref<ew::AudioSource> death_scream;
    ew::Ref<ew::SpriteSlot> sword_skin;
    ew::Ref<ew::SpriteSlot> helmet_skin;
    ew::Ref<ew::SpriteSlot> armor_skin;
    ew::Ref<ew::BoxCollider> sword_col;
    ew::Ref<ew::SceneObject> block_det;
    float moveSpeed = 4.0f;           // units per second
    float dagger_throw_speed = 0.4f;  // units per physics step
    float dagger_rot_speed = 18.0f;   // degrees per physics step
    float attack_speed_mod = 1.0f;

    // --- equipment ---
    int dagger_num = 0;
    int sword_num = 0;
    int armor_num = 0;
    int helmet_num = 0;
    float sword_st_price = 0;

    // --- state ---
    bool alive = true;
    bool dagger_available = true;
    bool upper_block = false;
    bool rapier = false;
    std::vector<std::string> my_cur_anim_clip;  // names of the current clips on layer 0
    std::string my_anim_clip_name;
    bool idle_state = false;
    bool dodged_up = false;
    bool attacking = false;
    ew::Ref<ew::SceneObject> dagger;
    ew::Ref<ew::SceneObject> weapons_skins;
    ew::Sprite dagger_skin;
    float volume = 1.0f;
    float health = 100;
    float max_health = 100;
    float stamina = 100;
    float max_stamina = 100;
    float stamina_res = 0;
    bool i_am_hit = false;
    bool kicking = false;

    // --- set-up ---
    void Set_params(int sword, int dagger, int armor, int helmet);
    void Set_sword_param();
    void Set_sound();
    void Stamina_restore();

    // --- damage ---
    static float Armor_factor(float piercing, float armor);
    float Armor_damage(float damage, float piercing, float armor) const;
    void Receive_damage(float damage, ew::Transform& position, ew::SceneObject* die_cont, float pierce, bool force);
    void Suffer_up();
    void Suffer_down();
    void Kicked();
    void Pushed(float force);
    void Stop();
    void Reset_triggers();
    void Reset_attack_trig();
    void Blood_spray(ew::Transform& pos);
    void Die();

    // --- moves ---
    void Check_idle_state();
    void Upper_attack();
    void Lower_attack();
    void Kick();
    void Throw();
    void Dodge();
    void Set_block(bool set);
    void Return_idle();
    void Step_for();
    void Step_back();
    void Release_dagger();

    // --- for the subclasses ---
    // The end-of-life sequence that Die starts; the human and the computer fighter give their own.
    virtual ew::Routine Dispose_body();
    // The computer fighter stops expecting a dagger; the human fighter has nothing to forget.
    virtual void Set_dagger_miss() {}

    float integral_armor_value() const { return integral_armor; }
    float dagger_damage_value() const { return dagger_damage; }
    float dagger_armor_p_value() const { return dagger_armor_p; }
    float dagger_recharge_time_value() const { return dagger_recharge_time; }
    ew::Vec2 movement_value() const { return movement; }

    const char* kind() const override { return "Player_contr"; }
    void dump(ew::DumpWriter& out) const override;

protected:
    ew::Routine Suffer_up_cor();
    ew::Routine Recharge_dagger();
    bool facing_right_local() const;
    bool facing_right_world() const;

private:
    void Modify_speed();
    void set_velocity(ew::Vec2 v);

    float dagger_recharge_time = 0;
    float dagger_damage = 0;
    float dagger_armor_p = 0;
    float integral_armor = 0;
    ew::Vec2 movement;
    ew::Ref<ew::SceneObject> blood_spray;
    std::optional<float> base_anim_speed;  // the animation's speed before the first set-up
};
