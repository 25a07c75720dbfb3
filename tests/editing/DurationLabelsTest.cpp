/*
 * Checks the duration text helpers: which strings are valid lengths, how a length is labelled to
 * match its chip, and how a bar count is formatted. Valid lengths are positive finite bar numbers,
 * read from a leading number, or a T or t followed by a positive count.
 */
#include "editing/DurationLabels.h"

#include <gtest/gtest.h>

#include <limits>

TEST (DurationLabelsTest, AcceptsPositiveBarsAndTickCounts)
{
    struct Case { const char* text; bool expected; };
    // "1.5abc" passes on its leading number, and "T 48" allows a space after the T. Zero,
    // negatives, infinity, overflow such as 1e999, and NaN after a T are refused.
    const Case cases[] {
        { "1", true },   { " 0.25 ", true }, { "1.5abc", true }, { "T96", true },  { "t96", true },
        { "T 48", true }, { "0", false },     { "-2", false },    { "abc", false }, { "", false },
        { "T0", false },  { "T", false },     { "t-5", false },   { "inf", false }, { "1e999", false },
        { "Tnan", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isValidDuration (c.text), c.expected) << "'" << c.text << "'";
}

TEST (DurationLabelsTest, LabelsDurationsLikeTheirChips)
{
    struct Case { const char* text; const char* expected; };
    // Chip values get the chip's own label, and 2.00001 snaps to the 2-bar chip. Tick lengths come
    // back as typed, and other numbers keep their digits, as 1.0002 shows.
    const Case cases[] {
        { "0.5", "0.50 bar" }, { "0.25", "0.25 bar" }, { "1.0", "1 bar" },    { "4.0", "4 bars" },
        { "8", "8 bars" },     { "2.00001", "2 bars" }, { "t96", "t96" },     { "T512", "T512" },
        { "3", "3 bars" },     { "1.5", "1.5 bars" },   { "16", "16 bars" },  { "1.0002", "1.0002 bars" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (durationChipLabel (c.text), c.expected) << c.text;

    ASSERT_EQ (durationChips().size(), 6u);
    EXPECT_EQ (durationChips()[1].label, "0.50 bar");
    EXPECT_EQ (durationChips()[1].value, "0.5");
}

TEST (DurationLabelsTest, FormatsBarCounts)
{
    struct Case { double bars; const char* expected; };
    // Counts are rounded to two decimal places with trailing zeros dropped, so 2.999 gives 3 and
    // 2.5004 gives 2.5. Only a result of 1 is singular, and negative or non-finite values show as
    // 0 bars.
    const Case cases[] {
        { 10.0, "10 bars" }, { 20.0, "20 bars" }, { 1.0, "1 bar" },    { 1.0004, "1 bar" },   { -2.0, "0 bars" },
        { 0.0, "0 bars" },   { 1.5, "1.5 bars" }, { 0.25, "0.25 bars" }, { 2.999, "3 bars" }, { 0.999, "1 bar" },
        { 2.5004, "2.5 bars" }, { 100.1, "100.1 bars" },
        { std::numeric_limits<double>::infinity(), "0 bars" }, { std::numeric_limits<double>::quiet_NaN(), "0 bars" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatBarCount (c.bars), c.expected) << c.bars;
}
