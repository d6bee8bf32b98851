/*
 * Converts numbers to text and back with digit handling of its own. Floating-point values share
 * one path: the platform renders them in scientific form, split_scientific takes that apart into
 * digits and exponent, and compose lays the digits out again. general and general7 differ in how
 * many digits they ask for and in the exponent at which notation changes. The parsers accept or
 * reject a text as a whole, so a caller gets no partly read number.
 */
#include "persistence/number_text.hpp"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "platform/core/number_io.hpp"

namespace number_text {
namespace {

// Significant digits and decimal exponent of a finite, non-zero value as to_chars writes it in
// scientific form ("1.25e+01" -> "125", 1).
struct Digits {
    std::string digits;
    int exponent = 0;
    bool negative = false;
};

// The sign, the point and trailing zeros are stripped: "-1.250e+01" gives negative, "125" and 1.
// At least one digit stays, which compose relies on when it reads digits[0].
Digits split_scientific(std::string_view sci) {
    Digits d;
    std::size_t i = 0;
    if (i < sci.size() && sci[i] == '-') {
        d.negative = true;
        ++i;
    }
    for (; i < sci.size() && sci[i] != 'e'; ++i)
        if (sci[i] != '.') d.digits += sci[i];
    // atoi takes the sign as well, so "+01" reads as 1 and "-05" as -5.
    if (i < sci.size()) d.exponent = std::atoi(std::string(sci.substr(i + 1)).c_str());
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Fixed notation while the exponent lies in [-4, max_fixed_exponent), else "1.5E+09".
std::string compose(const Digits& d, int max_fixed_exponent) {
    std::string out = d.negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent < -4 || d.exponent >= max_fixed_exponent) {
        out += d.digits[0];
        if (n > 1) out.append(".").append(d.digits.substr(1));
        const int e = std::abs(d.exponent);
        out += d.exponent < 0 ? "E-" : "E+";
        if (e < 10) out += '0';
        return out + std::to_string(e);
    }
    // Digits "25" with exponent -3 get two zeros after the point: 0.0025.
    if (d.exponent < 0) return out + "0." + std::string(-d.exponent - 1, '0') + d.digits;
    // A whole number: "125" with exponent 3 needs one more zero, 1250. With exponent 1 the last
    // line splits it into 12.5.
    if (d.exponent + 1 >= n) return out + d.digits + std::string(d.exponent + 1 - n, '0');
    return out + d.digits.substr(0, d.exponent + 1) + "." + d.digits.substr(d.exponent + 1);
}

std::string non_finite(double v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string plain(int value) { return std::to_string(value); }

std::string grouped(int value) {
    // Widened first, because the smallest int has no positive counterpart in 32 bits.
    const long long v = value;
    std::string digits = std::to_string(v < 0 ? -v : v);
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in when the digits still to come form whole groups of three: for 1250 that
        // is at i = 1, giving 1,250.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

std::string general(float value) {
    if (!std::isfinite(value)) return non_finite(value);
    // Negative zero compares equal too, so it also reads "0" without a sign.
    if (value == 0.0f) return "0";
    return compose(split_scientific(ew::shortest_scientific_text(value)), 9);
}

std::string general7(double value) {
    if (!std::isfinite(value)) return non_finite(value);
    if (value == 0.0) return "0";
    return compose(split_scientific(ew::scientific_text(value, 6)), 7);
}

std::string percent(float progress) { return general7(static_cast<double>(progress * 100.0f)) + "%"; }

std::optional<int> parse_int(std::string_view text) {
    text = trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Blank text and a lone sign end here.
    if (text.empty()) return std::nullopt;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        // Checked after each digit, so v cannot overflow however long the text is. One past
        // INT_MAX is let through because 2147483648 is valid after a minus; the range test below
        // refuses it without one.
        if (v > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
    }
    if (negative) v = -v;
    if (v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<bool> parse_bool(std::string_view text) {
    text = trim(text);
    // Only the text is folded to lower case, so word has to be given in lower case.
    auto same = [&](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            const char c = text[i];
            const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            if (lower != word[i]) return false;
        }
        return true;
    };
    if (same("true")) return true;
    if (same("false")) return false;
    return std::nullopt;
}

}  // namespace number_text
