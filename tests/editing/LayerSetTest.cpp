/*
 * Checks the layer bit helpers: mixedByMode turns each of the seven output modes into the bits of
 * the layers played on channel one, of turns layer numbers 1 to 3 into the bass, body and shimmer
 * bits, and count gives how many bits are set.
 */
#include "editing/LayerSet.h"

#include <gtest/gtest.h>

using namespace LayerSet;

TEST (LayerSet, ChannelOneLayersOfEachOutputModeAreThePlayedOnes)
{
    // All, Bass, Body, Shimmer, Bass + Body, Bass + Shimmer, Body + Shimmer; nothing outside the modes.
    const int expected[] { bass | body | shimmer, bass, body, shimmer, bass | body, bass | shimmer, body | shimmer };

    for (int mode = 0; mode < 7; ++mode)
        EXPECT_EQ (mixedByMode (mode), expected[mode]) << mode;

    // Modes outside 0 to 6 give an empty set on both sides rather than being clamped to the
    // nearest mode.
    EXPECT_EQ (mixedByMode (-1), 0);
    EXPECT_EQ (mixedByMode (7), 0);
}

TEST (LayerSet, BitsAndCounts)
{
    EXPECT_EQ (of (1), bass);
    EXPECT_EQ (of (2), body);
    EXPECT_EQ (of (3), shimmer);
    EXPECT_EQ (of (0), 0);
    EXPECT_EQ (of (4), 0);
    EXPECT_EQ (count (0), 0);
    EXPECT_EQ (count (body), 1);
    EXPECT_EQ (count (bass | shimmer), 2);
    EXPECT_EQ (count (all), 3);
}
