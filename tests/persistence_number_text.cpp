// Numbers as text: the en-US forms the game shows, and the integer and bool readings of its files.
#include <gtest/gtest.h>

#include <climits>
#include <locale>
#include <optional>
#include <string>

#include "persistence/number_text.hpp"

namespace nt = number_text;

namespace {

// Tables of inputs and expected results pin down the conversions of number_text in both
// directions. Formatting turns ints, floats and doubles into fixed en-US text; parsing returns an
// optional that is empty whenever any part of the text is not accepted. The results must not
// depend on the process locale, which one test replaces for its duration.
TEST(NumberText, PlainAndGroupedIntegers) {
    struct Case {
        int v;
        const char* plain;
        const char* grouped;
    };
    const Case cases[] = {
        {0, "0", "0"},  // grouped zero must not vanish
        {7, "7", "7"},
        {999, "999", "999"},
        {1000, "1000", "1,000"},
        {1250, "1250", "1,250"},
        {-150, "-150", "-150"},
        {-1250, "-1250", "-1,250"},
        {123456, "123456", "123,456"},
        {1234567, "1234567", "1,234,567"},
        {INT_MAX, "2147483647", "2,147,483,647"},
        {INT_MIN, "-2147483648", "-2,147,483,648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nt::plain(c.v), c.plain);
        EXPECT_EQ(nt::grouped(c.v), c.grouped);
    }
}

TEST(NumberText, FloatsInTheirShortestGeneralForm) {
    struct Case {
        float v;
        const char* text;
    };
    // The text is the shortest that still identifies the float: 0.1 needs one digit, a third needs
    // eight. Between 0.0001 and 123456790 the cases stay in plain notation; 1e-5 and 1e9 switch to
    // an exponent with a sign and at least two digits. Negative zero loses its sign.
    const Case cases[] = {
        {35.0f, "35"},     {12.5f, "12.5"},       {0.85f, "0.85"},      {0.1f, "0.1"},
        {-3.25f, "-3.25"}, {0.0f, "0"},           {-0.0f, "0"},         {1.0f / 3.0f, "0.33333334"},
        {100.0f, "100"},   {123456790.0f, "123456790"}, {1e9f, "1E+09"}, {0.0001f, "0.0001"},
        {1e-5f, "1E-05"},  {1.5e-7f, "1.5E-07"},
    };
    for (const auto& c : cases) EXPECT_EQ(nt::general(c.v), c.text) << c.v;
}

TEST(NumberText, SevenSignificantDigitsAndTheLoadingPercentage) {
    EXPECT_EQ(nt::general7(12.5), "12.5");
    EXPECT_EQ(nt::general7(100.0 / 3.0), "33.33333");
    EXPECT_EQ(nt::general7(2.0 / 3.0), "0.6666667");
    // Rounding to seven digits carries through to 100.0000, and the trailing zeros are dropped.
    EXPECT_EQ(nt::general7(99.999999), "100");
    EXPECT_EQ(nt::general7(1234567.4), "1234567");
    EXPECT_EQ(nt::general7(12345678.0), "1.234568E+07");
    EXPECT_EQ(nt::general7(0.00001234), "1.234E-05");
    struct Case {
        float progress;
        const char* text;
    };
    // The final 4 in the last case fits a multiplication by 100 in float, which gives about
    // 33.333336; in double the same float would end in 33.33333.
    const Case cases[] = {{0.0f, "0%"}, {0.125f, "12.5%"}, {0.9f, "90%"}, {1.0f, "100%"}, {1.0f / 3.0f, "33.33334%"}};
    for (const auto& c : cases) EXPECT_EQ(nt::percent(c.progress), c.text) << c.progress;
}

// A device whose language writes "12,5" changes nothing.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3 means groups of three digits; it is not the digit "3".
    std::string do_grouping() const override { return "\3"; }
};

TEST(NumberText, TheProcessLocaleIsIgnored) {
    // The new locale takes ownership of the facet, so nothing here deletes it.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    EXPECT_EQ(nt::general(12.5f), "12.5");
    EXPECT_EQ(nt::percent(0.125f), "12.5%");
    EXPECT_EQ(nt::grouped(1250), "1,250");
    EXPECT_EQ(nt::parse_int("1250"), 1250);
    // Later tests share this process and need the old locale back. The checks above are EXPECT,
    // which do not leave the function on failure, so this line is still reached.
    std::locale::global(before);
}

TEST(NumberText, ParsesIntegersWithSpaceAndSignOnly) {
    struct Case {
        const char* text;
        std::optional<int> v;
    };
    // Both int limits are accepted and the next value beyond each is refused, not wrapped or
    // clamped. Space is allowed around the number but not after its sign or between digits.
    const Case cases[] = {
        {"42", 42},
        {"  42\t\n", 42},
        {"-7", -7},
        {"+7", 7},
        {"-0", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {"1,000", std::nullopt},
        {"1.0", std::nullopt},
        {"0x10", std::nullopt},
        {"- 5", std::nullopt},
        {"--5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(nt::parse_int(c.text), c.v) << '"' << c.text << '"';
}

TEST(NumberText, ParsesBoolWordsInAnyCase) {
    struct Case {
        const char* text;
        std::optional<bool> v;
    };
    const Case cases[] = {
        {"True", true},   {"true", true},   {"TRUE", true},       {" tRuE ", true},     {"False", false},
        {"false\n", false}, {"", std::nullopt}, {"1", std::nullopt}, {"yes", std::nullopt}, {"truth", std::nullopt},
        {"t rue", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(nt::parse_bool(c.text), c.v) << '"' << c.text << '"';
    // These are the capitalised words that the counters file holds; parse_bool reads them back.
    EXPECT_STREQ(nt::bool_text(true), "True");
    EXPECT_STREQ(nt::bool_text(false), "False");
}

}  // namespace
