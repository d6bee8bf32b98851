#pragma once
// Floating-point numbers to and from text, locale-free, in std::to_chars / std::from_chars form.
// Every float and double conversion of the game goes through here: some standard libraries (the
// web build's) lack the floating-point overloads of <charconv>.
#include <string>
#include <string_view>

namespace ew {

// The whole text as a number ("12.5", "-3", "1e-3", "inf", "nan"); no blanks, no leading "+",
// no hex. False for anything else and for values out of the type's range.
bool read_number(std::string_view text, double& out);
bool read_number(std::string_view text, float& out);

// The shortest text that reads back to the same value, fixed or with an exponent, whichever is
// shorter: "12.5", "1e+20", "0.001".
std::string shortest_text(double value);
// The shortest digits that read back to the same float, always with an exponent: "1.25e+01".
std::string shortest_scientific_text(float value);
// digits_after_point digits after the point, with an exponent: (12.5, 3) -> "1.250e+01".
std::string scientific_text(double value, int digits_after_point);

}  // namespace ew
