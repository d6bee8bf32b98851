#pragma once
// Starting straight in a battle, for players and tests:
//   edgewise --battle survival|1..6 [--difficulty 0..4] [--tutorial]
// starts the battle scene as the set-up dialog and the menu would have ("--battle 1" is the
// dialog's Level 1): the start scene is built first, so it loads what it always loads (the
// equipped items, the language, the difficulty, the counters), and at its first frame the
// battle takes over. --difficulty replaces the stored difficulty for this run; nothing is stored.
#include <optional>
#include <string>
#include <vector>

#include "battle/Level_enum.hpp"

namespace ew {
class App;
}

namespace scenes {

struct BattleStart {
    Levels level = Level_enum::survival;
    std::optional<int> difficulty;
    bool tutorial = false;
};

// Takes the battle options out of `args`, leaving the others. Empty when none was given; an
// error text in `error` when one is malformed.
std::optional<BattleStart> take_battle_options(std::vector<std::string>& args, std::string& error);
// What the options add to the usage text.
std::string battle_usage();
// Makes the first start scene of the run hand over to the battle (after register_all).
void start_in_battle(ew::App& app, const BattleStart& start);

}  // namespace scenes
