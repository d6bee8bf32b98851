#pragma once
// One balance battle: the bot against the computer fighter, headless and undrawn, in a fresh
// private data folder. The result depends only on the setup (its seed included).
#include <array>
#include <cstdint>
#include <string>

#include "autoplay/Autoplay_bot.hpp"
#include "simulate/Battle_record.hpp"

namespace simulate {

struct Battle_setup {
    std::uint64_t seed = 1;
    int difficulty = 0;  // 0..4
    int level = 1;       // 0 survival, 1..6 the campaign levels
    Bot_skill skill = Bot_skill::fair;
    Bot_moves moves = Bot_moves::all;
    std::array<int, 4> kit{};  // sword, dagger, armour, helmet
};

struct Battle_result {
    Battle_setup setup;
    std::string winner;  // "player", "enemy", or "none" when the time ran out
    double game_seconds = 0;
    double wall_seconds = 0;
    int enemies_defeated = 0;
    std::array<int, kHitKinds> landed{};  // on the enemies, by kind
    std::array<int, kHitKinds> taken{};   // by the human side, by kind
    int blocks = 0;        // the human side's parries
    int enemy_blocks = 0;  // the enemies' parries
    int kicks = 0;         // kicks the human side started
    int blows = 0;         // high and low attacks the human side started
    int daggers_thrown = 0;
    float health_left = 0;
    std::string last_blow;  // the kind of the last hit an enemy took ("" when none)
};

// Game seconds after which a battle counts as undecided.
inline constexpr double kTimeLimit = 900;

// Runs one battle in this process. False, with a message, when the game could not start. The
// animation files and sound lengths it parses are kept for the process's later battles.
bool run_battle(const Battle_setup& setup, Battle_result& out, std::string* error);

}  // namespace simulate
