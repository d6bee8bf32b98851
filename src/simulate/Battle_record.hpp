#pragma once
// Tallies one battle for the balance runs: which blows, kicks and daggers landed on whom, the
// parries, the moves the human side started and the enemies defeated. It only watches: small
// watchers on each fighter's body parts and guard see the same contacts as the hit receivers,
// right after them.
#include <array>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

class Player_contr;
class Scene_manager;

// Kinds of hit, in the order of the report's columns.
enum class Hit_kind { high, low, kick, dagger };
inline constexpr int kHitKinds = 4;
inline constexpr std::array<const char*, kHitKinds> hit_kind_names{"high", "low", "kick", "dagger"};

struct Side_tally {
    std::array<int, kHitKinds> taken{};  // hits this side took, by kind
    int parries = 0;                     // blades and daggers its guard stopped
    float health_seen = 0;               // health before this physics step's contacts
    double last_kick_at = -1;            // one kick touches several parts at once
};

class Battle_record : public ew::Component {
public:
    static constexpr int human = 0, enemy = 1;
    std::array<Side_tally, 2> sides;
    int kicks_started = 0;     // by the human side
    int daggers_thrown = 0;    // by the human side
    int blows_started = 0;     // by the human side
    int enemies_defeated = 0;
    Hit_kind last_blow = Hit_kind::high;  // the kind of the last wound the enemy side took

    void Hit(int side, Hit_kind kind);
    // Health lost since the last look that no watcher reported (see the .cpp).
    void Settle();
    void start() override;
    void fixed_update() override;
    void update() override;
    const char* kind() const override { return "Battle_record"; }

private:
    void Watch(Player_contr& fighter, int side);
    ew::Ref<Scene_manager> man;
    ew::Ref<Player_contr> watched_enemy;
    ew::Ref<Player_contr> human_fighter;
    std::string human_clip;
    bool counted = false;  // the watched enemy's defeat is counted
};

// On a body part or guard of one fighter; reports to the battle's record.
class Hit_tally : public ew::Component {
public:
    ew::Ref<Battle_record> record;
    ew::Ref<Player_contr> owner;
    int side = 0;
    bool guard = false;  // on the block detector
    void on_trigger_enter(ew::Collider& other) override;
    const char* kind() const override { return "Hit_tally"; }
};
