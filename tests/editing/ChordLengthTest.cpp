/*
 * Checks the chord-length helpers with tables of input and expected result: raising the t of tick
 * lengths, picking the length in force from a typed field and a stored value, stepping a length
 * through the fixed chips, and finding a length's chip index. Each table row streams its input
 * into the failure message, so a failing row names itself.
 */
#include "editing/ChordLength.h"
#include "editing/DurationLabels.h"
#include "editing/TickLength.h"

#include <gtest/gtest.h>

TEST (TickLength, WritesTickLengthsWithACapitalT)
{
    // Only a t at the start of the text, after a space or after a colon is raised, so "Ct" keeps
    // its lower-case t, while a bare "t" with no digits still becomes "T".
    struct Case { const char *text, *expected; };
    const Case cases[] {
        { "t96", "T96" },        { "T96", "T96" },           { " t48", " T48" },       { "C:t96", "C:T96" },
        { "Am7/G: t12", "Am7/G: T12" }, { "C:t96 G:2 F:t4", "C:T96 G:2 F:T4" },   { "2", "2" },
        { "C:2", "C:2" },        { "", "" },                 { "Ct", "Ct" },           { "t", "T" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (upperCaseTickLengths (c.text), c.expected) << c.text;
}

TEST (ChordLength, LengthInForceFallsBackToTheStoredOne)
{
    // A field that is not a positive number or tick length falls back to the stored value, and
    // then to "1" if that fails too. A field tick length is capitalised, but when it matches the
    // stored one ignoring case, the stored spelling is kept.
    struct Case { const char *field, *stored, *expected; };
    const Case cases[] {
        { "2 bars", "1", "2" },   { "0.50 bar", "0.5", "0.5" }, { "0.50", "1", "0.50" }, { "abc", "3", "3" },    { "0", "0.5", "0.5" },
        { "", "", "1" },          { "0", "abc", "1" },           { "t96", "1", "T96" },  { "t96", "T96", "T96" },
        { "t96", "t96", "t96" },  { "T96", "t96", "t96" },       { " 4 ", "1", "4" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (durationInForce (c.field, c.stored), c.expected) << c.field << " / " << c.stored;

    EXPECT_EQ (firstWordOf ("  2 bars "), "2");
}

TEST (ChordLength, StepsThroughTheChips)
{
    // Steps clamp at 0.25 and 8. From between chips, such as 3 or 0.3, a step goes to the nearest
    // chip in that direction. A tick length steps as if it were one bar.
    struct Case { const char* length; bool up; const char* expected; };
    const Case cases[] {
        { "1", false, "0.5" },  { "0.5", false, "0.25" }, { "0.25", false, "0.25" }, { "3", true, "4" },
        { "10", false, "8" },   { "8", true, "8" },       { "T96", true, "2" },      { "T96", false, "0.5" },
        { "0.3", false, "0.25" }, { "0.1", true, "0.25" }, { "1.00005", true, "2" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (steppedDuration (c.length, c.up), c.expected) << c.length << (c.up ? " +" : " -");

    // The limits agree with the clamping, so 16 can only shorten and a tick length can go either
    // way.
    struct Limit { const char* length; bool shorter, longer; };
    const Limit limits[] {
        { "0.25", false, true }, { "0.5", true, true }, { "8", true, false }, { "16", true, false }, { "T96", true, true },
    };

    for (const auto& l : limits)
    {
        EXPECT_EQ (canShortenDuration (l.length), l.shorter) << l.length;
        EXPECT_EQ (canLengthenDuration (l.length), l.longer) << l.length;
    }
}

TEST (ChordLength, MatchesChipsForTheMenuTick)
{
    // -1 means no chip matches. Near values like "2.00001" and other spellings like "0.50" still
    // find their chip.
    struct Case { const char* length; int chip; };
    const Case cases[] {
        { "0.25", 0 }, { "0.5", 1 }, { "0.50", 1 }, { "1", 2 }, { "2.00001", 3 }, { "8", 5 }, { "3", -1 }, { "T96", -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (durationChipIndex (c.length), c.chip) << c.length;
}
