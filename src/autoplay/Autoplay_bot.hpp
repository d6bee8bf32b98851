#pragma once
// A bot for the human side: it plays the human fighter of a battle through the same keys a
// player presses (walk, guard, attacks, kick, throw), late by its skill's reaction time and
// with its skill's mistakes. It never calls a move itself. In menus and tables it does nothing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

class Player_input;
class Scene_manager;
class AI;

enum class Bot_skill { clumsy, fair, sharp };

// How a skill plays: every chance is per decision, every time in seconds of real time.
struct Bot_traits {
    const char* name;
    float reaction;     // from seeing something to the key
    float jitter;       // up to this much more, drawn per reaction
    float guard_chns;   // raises the guard against a blow or a dagger it sees coming
    float slip_chns;    // an attack or kick becomes the wrong key, or is not pressed at all
    float throw_chns;   // throws when out of reach with a dagger ready (per look)
    float kick_chns;    // kicks a guarding opponent in reach instead of waiting
    float rest_below;   // backs off out of reach below this stamina (blows weaken with it)...
    float fight_from;   // ...until it has this much again
};

// Which single move the bot may use, for balance runs; `all` plays normally.
enum class Bot_moves { all, high, low, kick, dagger };

class Autoplay_bot : public ew::Component {
public:
    static constexpr Bot_traits traits_st[3] = {
        {"clumsy", 0.40f, 0.25f, 0.35f, 0.25f, 0.10f, 0.30f, 0.0f, 0.0f},
        {"fair", 0.22f, 0.12f, 0.60f, 0.10f, 0.25f, 0.60f, 40.0f, 75.0f},
        {"sharp", 0.12f, 0.06f, 0.85f, 0.03f, 0.40f, 0.90f, 45.0f, 90.0f},
    };
    static const Bot_traits& traits(Bot_skill s) { return traits_st[static_cast<int>(s)]; }
    static std::optional<Bot_skill> parse_skill(std::string_view name);
    static std::optional<Bot_moves> parse_moves(std::string_view name);
    static const char* moves_name(Bot_moves m);

    // --- outlive scene changes: who plays, set by --autoplay or the script's autoplay ---
    static std::optional<Bot_skill> playing;  // none: the player plays
    static Bot_moves moves;
    // Switches the bot of the current battle on or off at once as well.
    static void Set_playing(std::optional<Bot_skill> skill);

    void awake() override;
    void update() override;
    void on_disable() override;
    const char* kind() const override { return "Autoplay_bot"; }
    void dump(ew::DumpWriter& out) const override;

    static void reset_statics();

private:
    struct Key_event {
        double at;  // real time
        std::string key;
        bool down;
    };
    Player_input* me() const;
    AI* rival() const;
    void Decide(Player_input& me, AI& rival);
    // A held key: pressed or let go a reaction later, unless it already will be.
    void Hold(const char* key, bool down);
    // A key pressed a reaction later and let go two frames after.
    void Tap(const char* key);
    bool Chance(float c);
    double Reaction();
    bool planned(const std::string& key) const;  // held once every queued event is sent
    void Let_go_all();
    bool Dagger_coming(const Player_input& me, const AI& rival) const;

    ew::Ref<Scene_manager> man;
    std::vector<Key_event> queue_;
    std::vector<std::string> held_;  // keys this bot holds down now
    double busy_until = 0;           // no new tap before this real time
    bool threat_seen = false;        // the current blow or dagger has been looked at
    bool guarding = false;
    bool resting = false;
};

namespace autoplay {
// Registers the script command `autoplay on|off|SKILL`.
void register_script_command();
// Takes `--autoplay [SKILL]` out of `args`, leaving the others: the skill, or none when the
// option is absent; an error text in `error` when the skill is unknown.
std::optional<Bot_skill> take_option(std::vector<std::string>& args, std::string& error);
// What the option adds to the usage text.
std::string usage();
}  // namespace autoplay
