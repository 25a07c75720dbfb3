/*
 * Checks three kinds of number conversion. parseDouble reads a whole text as a decimal number or
 * refuses it. leadingDouble reads whatever number starts a text and never fails. toInt, toInt64
 * and clampToInt turn a juce::var into an integer only when it is whole and fits. Each test walks
 * a table of cases and names the failing input in its message.
 */
#include "kit/juce7/CheckedNumber.h"

#include <gtest/gtest.h>

#include <cmath>

using tavrin::CheckedNumber;

// Accepted texts include a bare leading or trailing dot and exponents of either case. Refused
// texts cover surrounding spaces, a plus sign, hex, the names inf and nan, an exponent with no
// digits, a lone sign or dot, and magnitudes past the largest finite double.
TEST (CheckedNumber, ParsesWholeDecimalTextsOnly)
{
    struct Case { const char* text; bool read; double value; };
    const Case cases[] {
        { "0", true, 0.0 }, { "-12", true, -12.0 }, { "0.25", true, 0.25 }, { "3e5", true, 3e5 },
        { "1E-2", true, 0.01 }, { ".5", true, 0.5 }, { "2.", true, 2.0 },
        { "3e3333333333", false, 0 }, { "-3e3333333333", false, 0 }, { "1e309", false, 0 },
        { "", false, 0 }, { " 1", false, 0 }, { "1 ", false, 0 }, { "+1", false, 0 }, { "0x10", false, 0 },
        { "inf", false, 0 }, { "nan", false, 0 }, { "1e", false, 0 }, { "-", false, 0 }, { ".", false, 0 },
    };

    for (const auto& c : cases)
    {
        const auto value = CheckedNumber::parseDouble (juce::String (c.text));
        EXPECT_EQ (value.has_value(), c.read) << c.text;

        // Only accepted texts have their value checked. The guard on value keeps a failed read
        // from being dereferenced after EXPECT_EQ has already recorded the mismatch.
        if (c.read && value)
        {
            EXPECT_DOUBLE_EQ (*value, c.value) << c.text;
        }
    }

    // Underflow is treated unlike overflow. 1e-400 is below the smallest double, so it reads as
    // zero and is accepted, while 1e309 in the table is refused.
    EXPECT_EQ (CheckedNumber::parseDouble ("1e-400"), 0.0) << "an underflow is zero, not an error";
}

// leadingDouble gives 0 when no number starts the text (T256, empty) and skips leading spaces. It
// takes a plus sign and stops at the first character that cannot continue the number, so 1e and
// 5e+ keep just the mantissa. Overflow becomes a signed infinity rather than an error.
TEST (CheckedNumber, LeadingNumbersAsJuceReadsThemWithoutOverflow)
{
    struct Case { const char* text; double value; };
    const Case cases[] {
        { "2", 2.0 }, { "  0.5bars", 0.5 }, { "T256", 0.0 }, { "", 0.0 }, { "-3", -3.0 }, { "+4", 4.0 },
        { "1e3x", 1000.0 }, { "1e", 1.0 }, { "5e+", 5.0 }, { "3e-3333333333", 0.0 },
        { "3e3333333333", INFINITY }, { "-3e3333333333", -INFINITY },
        { "85000000000000000000", 8.5e19 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (CheckedNumber::leadingDouble (c.text), c.value) << c.text;
}

// Each var is tried three ways. toInt and toInt64 give a value only for a whole, finite number
// inside that type's range. clampToInt (v, -100, 100, -1) limits any finite number to [-100, 100],
// so 1.5 gives 1 and 1e300 gives 100. It returns the fallback -1 for NaN, infinity, a string and
// void.
TEST (CheckedNumber, VarsBecomeIntegersOnlyWhenWholeAndInRange)
{
    const auto int64Max = std::numeric_limits<juce::int64>::max();
    struct Case { const char* name; juce::var value; std::optional<int> asInt; std::optional<juce::int64> asInt64; int clamped; };
    // 2^63 as a double is one past int64's maximum, so toInt64 refuses it. 2^31 fits int64 but not
    // int. -2^31 is exactly int's minimum, so toInt accepts it.
    const Case cases[] {
        { "int",               7,                         7,            7,                     7 },
        { "whole double",      42.0,                      42,           42,                    42 },
        { "fraction",          1.5,                       {},           {},                    1 },
        { "1e300",             1e300,                     {},           {},                    100 },
        { "-1e300",            -1e300,                    {},           {},                    -100 },
        { "NaN",               std::nan (""),             {},           {},                    -1 },
        { "infinity",          INFINITY,                  {},           {},                    -1 },
        { "int64 above int",   (juce::int64) 1 << 40,     {},           (juce::int64) 1 << 40, 100 },
        { "int64 max",         int64Max,                  {},           int64Max,              100 },
        { "2^63 as a double",  9223372036854775808.0,     {},           {},                    100 },
        { "2^31 as a double",  2147483648.0,              {},           2147483648,            100 },
        { "-2^31 as a double", -2147483648.0,             std::numeric_limits<int>::min(), -2147483648LL, -100 },
        { "string",            "12",                      {},           {},                    -1 },
        { "void",              juce::var(),               {},           {},                    -1 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (CheckedNumber::toInt (c.value), c.asInt) << c.name;
        EXPECT_EQ (CheckedNumber::toInt64 (c.value), c.asInt64) << c.name;
        EXPECT_EQ (CheckedNumber::clampToInt (c.value, -100, 100, -1), c.clamped) << c.name;
    }
}
