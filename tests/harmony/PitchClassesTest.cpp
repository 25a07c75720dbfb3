/*
 * Checks the pitch-class helpers: wrapping any note into 0..11, the upward interval between two
 * classes, first-seen deduplication, and the distance from a note to the nearest of a set.
 */
#include <gtest/gtest.h>

#include "harmony/PitchClasses.h"

TEST (PitchClasses, WrapNotesAndIntervalsIntoOneOctave)
{
    struct Case { int note, pitchClass; };
    // -1 and -13 both give 11, so the wrap is a true modulo, not C++'s truncating remainder; 127
    // is 10*12 + 7.
    const Case cases[] { { 0, 0 }, { 60, 0 }, { 61, 1 }, { 127, 7 }, { -1, 11 }, { -12, 0 }, { -13, 11 } };

    for (const auto& c : cases)
        EXPECT_EQ (pitchClass (c.note), c.pitchClass) << c.note;

    EXPECT_EQ (intervalBetween (4, 0), 4);
    // The interval is measured upward from the second argument: 0 is 8 semitones above 4.
    EXPECT_EQ (intervalBetween (0, 4), 8);
    EXPECT_EQ (intervalBetween (7, 7), 0);
    EXPECT_EQ (intervalBetween (11, 0), 11);
}

TEST (PitchClasses, UniqueClassesKeepTheOrderOfFirstAppearance)
{
    EXPECT_EQ (uniquePitchClasses ({ 60, 64, 67, 72, 76 }), (std::vector<int> { 0, 4, 7 }));
    EXPECT_EQ (uniquePitchClasses ({ 67, 60, 55, 71 }), (std::vector<int> { 7, 0, 11 }));
    EXPECT_TRUE (uniquePitchClasses ({}).empty());
}

TEST (PitchClasses, NearestDistanceIsCappedAndZeroForNoNotes)
{
    EXPECT_EQ (nearestDistance ({}, 60), 0);
    EXPECT_EQ (nearestDistance ({ 60, 64 }, 62), 2);
    EXPECT_EQ (nearestDistance ({ 60, 64 }, 70), 6);
    EXPECT_EQ (nearestDistance ({ 60 }, 60), 0);
    // 300 lies 300 away from 0, but the result is held to 128.
    EXPECT_EQ (nearestDistance ({ 300 }, 0), 128);
}
