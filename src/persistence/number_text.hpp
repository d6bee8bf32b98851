#pragma once
// Numbers as the game shows and reads them: en-US everywhere ("." decimal point, "," between
// thousands), whatever the device's locale. Nothing here consults the C or C++ locale.
#include <optional>
#include <string>
#include <string_view>

namespace number_text {

// Decimal digits, "-" for negatives, no grouping: 1250, -150.
std::string plain(int value);
// Thousands separated by commas: 1,250, -1,000,000. Zero reads "0", never an empty text, so a
// gold display of nothing still shows a number.
std::string grouped(int value);
// The shortest text that reads back to the same float: 35, 12.5, 0.85. From a billion up and
// below 0.0001 it switches to an exponent (1E+09, 1E-05).
std::string general(float value);
// At most 7 significant digits, trailing zeros dropped: 12.5, 33.33333, 100.
std::string general7(double value);
// A loading progress of 0..1 as per cent text: 0.125 -> "12.5%".
std::string percent(float progress);

// An integer with optional surrounding white space and one leading sign; nothing else. Empty
// when the text is not such a number or lies outside the 32-bit range.
std::optional<int> parse_int(std::string_view text);
// "True" or "False" in any letter case, with optional surrounding white space.
std::optional<bool> parse_bool(std::string_view text);
// How the game writes a bool into its files.
inline const char* bool_text(bool value) { return value ? "True" : "False"; }

}  // namespace number_text
