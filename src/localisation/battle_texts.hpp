#pragma once
// Battle-scene texts that are the same in every language: the scene gives them to Text_manager
// instead of the language files.
namespace battle_texts {

inline constexpr const char* bars_help_msg =
    "Top left: your health and stamina. Attacks and kicks cost stamina; it refills by itself.";
inline constexpr const char* upper_block_help_msg =
    "Hold the high guard button or W to block high attacks and daggers.";

}  // namespace battle_texts
