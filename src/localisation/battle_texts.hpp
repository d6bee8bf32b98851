#pragma once
// What the bars and upper block panels say when the language file has no text of its own for
// them: the scene gives these to Text_manager before the file is read.
namespace battle_texts {

inline constexpr const char* bars_help_msg =
    "Top left: your health and stamina. Attacks and kicks cost stamina; it refills by itself.";
inline constexpr const char* upper_block_help_msg =
    "Hold the high guard button or W to block high attacks and daggers.";

}  // namespace battle_texts
