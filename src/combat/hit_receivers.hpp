#pragma once
// Body-part hit receivers (sword blows and daggers into damage, kicks into the kick reaction),
// the parry detector and the kicking foot.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene.hpp"

class Player_contr;

// Shared by both fighters' receivers; they differ only in whom they serve.
class Hit_receiver : public ew::Component {
public:
    void on_trigger_enter(ew::Collider& other) override;
    void Kicked();
    virtual Player_contr* owner() const = 0;
};

// On the human fighter's body parts.
class Hit_detector : public Hit_receiver {
public:
    ew::Ref<Player_contr> player;  // the human fighter
    Player_contr* owner() const override { return player.get(); }
    const char* kind() const override { return "Hit_detector"; }
};

// On the computer fighter's body parts; a dagger that reaches it also ends its dagger watch.
class AI_hit : public Hit_receiver {
public:
    ew::Ref<Player_contr> player;  // the computer fighter
    Player_contr* owner() const override { return player.get(); }
    const char* kind() const override { return "AI_hit"; }
};

// On the block detector: parries swords and daggers with sparks and a clash.
class Block_sound : public ew::Component {
public:
    ew::Template spark_pref;
    void on_trigger_enter(ew::Collider& other) override;
    const char* kind() const override { return "Block_sound"; }

private:
    void Sparks(ew::Collider& setter);
    ew::Ref<ew::SceneObject> spark;
};

// On the foot: a kick lands on every hit receiver it enters. Its fighter's death ends the kick.
class kicker : public ew::Component {
public:
    void on_trigger_enter(ew::Collider& other) override;
    void fixed_update() override;
    // The frozen pose would otherwise keep the foot out, kicking whoever the remains touch.
    void When_dead() { owner_dead_ = true; }
    const char* kind() const override { return "kicker"; }

private:
    bool owner_dead_ = false;
};
