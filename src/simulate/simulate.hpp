#pragma once
// `edgewise simulate`: fights the bot against the computer fighter in worker processes and
// writes battles.csv, report.md and report.svg (see README).
#include <string>
#include <vector>

#include "simulate/battle_run.hpp"

namespace simulate {

struct Sim_options {
    int seeds = 20;
    std::vector<int> difficulties{0, 1, 2, 3, 4};
    std::vector<int> levels{1};
    std::vector<Bot_skill> skills{Bot_skill::fair};
    Bot_moves moves = Bot_moves::all;
    std::array<int, 4> kit{};
    int jobs = 0;  // 0: every core
    std::string out = "simulate";
};

struct Sim_parse {
    Sim_options options;
    std::string error;  // empty when the arguments were fine
    bool help = false;
};
Sim_parse parse_arguments(const std::vector<std::string>& args);
std::string usage();

// Every battle of the options, in the order of the table.
std::vector<Battle_setup> battles_of(const Sim_options& o);

// The whole command: 0 done, 1 a battle or an output failed, 2 bad arguments.
int main(const std::vector<std::string>& args);

}  // namespace simulate
