// Floating-point numbers to and from text. The web build runs these against its own conversion
// (no <charconv> floats there), so both must agree with the standard forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/number_io.hpp"

using namespace ew;

// Checks both directions of the conversion, and then one against the other. read_number must take
// the whole text or refuse it, reporting the result through its return value and writing the
// number only on success. The writing functions are held to exact strings, and extreme values are
// written and read back to show that no bits are lost.
TEST(NumberIo, ReadsWholeDecimalTextsOnly) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"12.5", true, 12.5},     {"-3", true, -3},        {"1e-3", true, 0.001},  {".5", true, 0.5},
        {"5.", true, 5},          {"2E+2", true, 200},     {"0", true, 0},         {"", false, 0},
        {"+1", false, 0},         {" 1", false, 0},        {"1 ", false, 0},       {"1,5", false, 0},
        {"0x10", false, 0},       {"1e", false, 0},        {"e5", false, 0},       {".", false, 0},
        {"-", false, 0},          {"1e999", false, 0},     {"1e-999", false, 0},   {"12abc", false, 0},
    };
    for (const Case& c : cases) {
        double d = -7;
        EXPECT_EQ(read_number(c.text, d), c.ok) << c.text;
        if (c.ok) EXPECT_DOUBLE_EQ(d, c.value) << c.text;
        else EXPECT_EQ(d, -7) << "a refused text leaves the value alone: " << c.text;
    }
    // Kept out of the table because nan compares unequal even to itself, so an equality check
    // would fail.
    double d = 0;
    ASSERT_TRUE(read_number("inf", d));
    EXPECT_TRUE(std::isinf(d));
    ASSERT_TRUE(read_number("nan", d));
    EXPECT_TRUE(std::isnan(d));
}

TEST(NumberIo, FloatsRoundOnceAndRefuseWhatTheyCannotHold) {
    float f = 0;
    ASSERT_TRUE(read_number("0.1", f));
    EXPECT_EQ(f, 0.1f);
    ASSERT_TRUE(read_number("16777217", f));  // halfway between two floats: rounds to even
    EXPECT_EQ(f, 16777216.0f);
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so the limit has to be that
    // of the target type.
    EXPECT_FALSE(read_number("1e39", f));
}

TEST(NumberIo, WritesTheShortestTextThatReadsBack) {
    // The shorter form wins and a tie goes to plain digits: 1e+05 beats 100000, while 0.001 is as
    // long as 1e-03 and stays plain.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {12.5, "12.5"},   {-3, "-3"},          {0.1, "0.1"},           {1e20, "1e+20"},
        {100, "100"},     {1e5, "1e+05"},      {123456, "123456"},     {0.001, "0.001"},
        {1e-4, "1e-04"},  {0, "0"},            {1.0 / 3, "0.3333333333333333"},
    };
    for (const Case& c : cases) EXPECT_EQ(shortest_text(c.value), c.text) << c.value;
    for (double v : {0.1 + 0.2, std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(), -2.5e-300}) {
        double back = 0;
        ASSERT_TRUE(read_number(shortest_text(v), back)) << shortest_text(v);
        EXPECT_EQ(back, v);
    }
}

TEST(NumberIo, WritesScientificForms) {
    EXPECT_EQ(shortest_scientific_text(12.5f), "1.25e+01");
    // The digits are the shortest for a float; the same value widened to double would need many
    // more.
    EXPECT_EQ(shortest_scientific_text(0.1f), "1e-01");
    EXPECT_EQ(shortest_scientific_text(-1234567.0f), "-1.234567e+06");
    // The second argument counts digits after the point, and zeros are kept to fill it.
    EXPECT_EQ(scientific_text(12.5, 3), "1.250e+01");
    EXPECT_EQ(scientific_text(100.0 / 3, 6), "3.333333e+01");
    EXPECT_EQ(scientific_text(0.000123456789, 2), "1.23e-04");
}
