/*
 * Converts floats and doubles to and from text in one of two ways, chosen when compiling. With the
 * floating-point <charconv> overloads, the work goes straight to the standard library. Otherwise
 * the text is checked by hand before strtod or strtof sees it, and the shortest output is found by
 * printing with more and more digits until the value reads back unchanged. Both ways offer the
 * same functions and leave the output argument alone when reading fails.
 */
#include "platform/core/number_io.hpp"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace ew {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

namespace {
template <class T>
bool read_as(std::string_view text, T& out) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end test refuses trailing text: "12.5x" stops at the x and fails, although a number was
    // read.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = v;
    return true;
}
template <class... Args>
std::string write_as(Args... args) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, args...);
    // Text that does not fit in the buffer gives an empty string.
    return ec == std::errc() ? std::string(buf, end) : std::string();
}
}  // namespace

bool read_number(std::string_view text, double& out) { return read_as(text, out); }
bool read_number(std::string_view text, float& out) { return read_as(text, out); }
std::string shortest_text(double value) { return write_as(value); }
std::string shortest_scientific_text(float value) { return write_as(value, std::chars_format::scientific); }
std::string scientific_text(double value, int digits_after_point) {
    return write_as(value, std::chars_format::scientific, digits_after_point);
}

#else

// Without <charconv>'s floating-point overloads: check the from_chars grammar ourselves, then let
// the C library convert (it runs in the "C" locale: the game never changes it). The C library
// rounds correctly both ways, so searching the shortest precision gives to_chars' digits.
namespace {

// word must be given in lower case, since only text is folded. The folding is plain ASCII and does
// not depend on the locale.
bool lower_is(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// A decimal number as from_chars reads one; *nonzero tells whether its digits are not all zero.
bool decimal_form(std::string_view s, bool* nonzero) {
    // digits counts both sides of the point together, so "5." and ".5" pass while "." alone fails.
    std::size_t i = 0, digits = 0;
    *nonzero = false;
    auto take_digits = [&] {
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            if (s[i] != '0') *nonzero = true;
            ++i;
            ++digits;
        }
    };
    take_digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        take_digits();
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        // An exponent mark needs at least one digit after it: "1e" and "1e+" are refused. These
        // digits leave *nonzero alone, since "0e5" is still zero.
        const std::size_t first = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == first) return false;
    }
    return i == s.size();
}

bool special_form(std::string_view s) {
    if (lower_is(s, "inf") || lower_is(s, "infinity") || lower_is(s, "nan")) return true;
    // The shortest form here is "nan()", five characters. The loop below checks what stands
    // between the parentheses.
    if (s.size() < 5 || !lower_is(s.substr(0, 4), "nan(") || s.back() != ')') return false;
    for (char c : s.substr(4, s.size() - 5))
        if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

template <class T>
bool read_as(std::string_view text, T& out) {
    // Only a minus sign is taken off. A leading "+", a blank or a hex prefix stays in body and
    // fails the form checks, though strtod itself would accept them.
    std::string_view body = text;
    if (!body.empty() && body.front() == '-') body.remove_prefix(1);
    bool nonzero = false;
    const bool special = special_form(body);
    if (!special && !decimal_form(body, &nonzero)) return false;
    // strtod needs a terminating zero, which a string_view does not promise.
    const std::string copy(text);
    errno = 0;
    T v;
    // A float is converted by strtof directly; going through double would round twice and could
    // miss the nearest float.
    if constexpr (sizeof(T) == sizeof(float)) v = std::strtof(copy.c_str(), nullptr);
    else v = std::strtod(copy.c_str(), nullptr);
    // Finite text that became infinite or zero was out of range: "1e999" overflows and "1e-400"
    // vanishes, so both fail. "0e5" passes because its digits are all zero, and "inf" because it
    // is special.
    if (!special && (std::isinf(v) || (v == 0 && nonzero))) return false;
    out = v;
    return true;
}

std::string non_finite(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    return value < 0 ? "-inf" : "inf";
}

std::string printed(double value, int digits_after_point) {
    // The search below needs at most 25 characters: sign, digit, point, 17 digits and an exponent
    // such as e-308.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", digits_after_point, value);
    return buf;
}

// The fewest digits after the point whose scientific text reads back to value.
template <class T>
std::string shortest_scientific(T value) {
    // Callers sort out zero and non-finite values first; a NaN would never equal its own reading.
    // At p = 16 there are 17 significant digits, enough to identify any double.
    for (int p = 0; p < 17; ++p) {
        std::string s = printed(value, p);
        T back;
        if constexpr (sizeof(T) == sizeof(float)) back = std::strtof(s.c_str(), nullptr);
        else back = std::strtod(s.c_str(), nullptr);
        if (back == value) return s;
    }
    return printed(value, 17);
}

}  // namespace

bool read_number(std::string_view text, double& out) { return read_as(text, out); }
bool read_number(std::string_view text, float& out) { return read_as(text, out); }

std::string shortest_text(double value) {
    if (!std::isfinite(value)) return non_finite(value);
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    const std::string sci = shortest_scientific(value);
    // "-1.25e+01" -> sign, digits "125", exponent 1; then the fixed spelling of the same digits.
    const std::size_t e = sci.find('e');
    const bool negative = sci[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (sci[i] != '.') digits += sci[i];
    const int exponent = std::atoi(sci.c_str() + e + 1);
    const int n = static_cast<int>(digits.size());
    std::string fixed = negative ? "-" : "";
    // The exponent says where the point goes. 0.001 has digits "1" and exponent -3, giving "0." +
    // "00" + "1". 12.5 has "125" and exponent 1, so the last case splits it into "12" and "5".
    // Digits that end before the point are filled up with zeros.
    if (exponent < 0) fixed += "0." + std::string(-exponent - 1, '0') + digits;
    else if (exponent + 1 >= n) fixed += digits + std::string(exponent + 1 - n, '0');
    else fixed += digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    // A tie goes to the fixed form: 10000 and 1e+04 both take five characters, so "10000" is
    // returned, while 100000 becomes "1e+05".
    return fixed.size() <= sci.size() ? fixed : sci;
}

std::string shortest_scientific_text(float value) {
    if (!std::isfinite(value)) return non_finite(value);
    if (value == 0) return std::signbit(value) ? "-0e+00" : "0e+00";
    return shortest_scientific(value);
}

std::string scientific_text(double value, int digits_after_point) {
    if (!std::isfinite(value)) return non_finite(value);
    return printed(value, digits_after_point);
}

#endif

}  // namespace ew
