/*
 * Tests the random source and the small scoring helpers behind mood generation. A MoodTable draws
 * from a generator seeded either with a given number or, when default-constructed, so that two
 * tables differ. Most tests build a twin table with the same seed to predict each draw, so they
 * rely on every helper consuming draws in a fixed order. The remaining tests cover which scale
 * degrees a profile may use, how a transition is weighted by its position in a list, chord pitch
 * classes and their overlap, and the keys that record degree sequences.
 */
#include "mood/MoodTable.h"

#include <gtest/gtest.h>

TEST (MoodTable, GeneratorIsTheStandardMersenneTwister)
{
    // The 10000th output of MT19937 seeded with 5489 is fixed by the C++ standard.
    MoodTable table (5489u);
    // Drawing 9999 values here makes the next call the 10000th.
    for (int i = 1; i < 10000; ++i)
        table.random();
    EXPECT_EQ (table.random(), 4123659995u);
}

TEST (MoodTable, SeededTablesRepeatAndDeviceSeededTablesDiffer)
{
    MoodTable a (42u), b (42u), c (43u);
    EXPECT_EQ (a.random(), b.random());
    // This compares b's second draw with c's first, so it only requires that these two values
    // differ.
    EXPECT_NE (b.random(), c.random());

    // Default-constructed tables must not share a fixed seed. Comparing four draws as a sequence
    // tolerates a chance match of single values.
    MoodTable d, e;
    std::vector<std::uint32_t> fromD, fromE;
    for (int i = 0; i < 4; ++i)
    {
        fromD.push_back (d.random());
        fromE.push_back (e.random());
    }
    EXPECT_NE (fromD, fromE);
    // A fresh table starts with no history and holds sixteen profiles.
    EXPECT_TRUE (d.history.empty());
    EXPECT_EQ (d.profiles.size(), 16u);
}

TEST (MoodTable, UnitDrawUsesTheTop24Bits)
{
    MoodTable table (9u), twin (9u);
    for (int i = 0; i < 1000; ++i)
    {
        // Shifting off the low 8 bits leaves at most 16777215 (from a raw 4294967295), and
        // dividing by 2^24 keeps every draw exactly representable and below 1.0.
        const auto expected = static_cast<float> (twin.random() >> 8) / 16777216.0f;
        const auto draw = table.unitDraw();
        ASSERT_EQ (draw, expected);
        ASSERT_GE (draw, 0.0f);
        ASSERT_LT (draw, 1.0f);
    }
}

TEST (MoodTable, WeightedPickWithoutPositiveSumMakesNoDraw)
{
    // None of these lists has a positive sum: empty, all zeros, { -1.0f, 0.5f } summing to -0.5,
    // and a single negative weight.
    const std::vector<std::vector<float>> noPick { {}, { 0.0f }, { 0.0f, 0.0f, 0.0f }, { -1.0f, 0.5f }, { -2.0f } };

    for (const auto& weights : noPick)
    {
        MoodTable table (5u), twin (5u);
        EXPECT_EQ (table.weightedIndex (weights), -1);
        // Matching next draws from table and twin proves that weightedIndex consumed no value when
        // it returned -1.
        EXPECT_EQ (table.random(), twin.random()) << "a draw was made for " << weights.size() << " weights";
    }
}

TEST (MoodTable, WeightedPickFollowsTheDraw)
{
    // r = draw x sum; positive weights are subtracted in order until r <= 0.
    MoodTable table (11u), twin (11u);
    for (int i = 0; i < 500; ++i)
    {
        const auto r = twin.unitDraw() * 4.0f;
        // The sum is 4. A draw of 0.2 gives r = 0.8, which weight 1 brings below zero at index 1.
        // A draw of 0.5 gives r = 2, which leaves 1 after index 1 and so reaches index 3.
        const auto expected = r <= 1.0f ? 1 : 3;  // weights 0, 1, 0, 3: zero weights are never chosen
        ASSERT_EQ (table.weightedIndex ({ 0.0f, 1.0f, 0.0f, 3.0f }), expected);
    }

    MoodTable single (3u);
    // With only one positive weight the pick is index 2 whatever the draw.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ (single.weightedIndex ({ 0.0f, 0.0f, 2.5f }), 2);
}

TEST (MoodTable, UniformIndexCoversItsRangeAndRepeatsPerSeed)
{
    MoodTable table (21u), twin (21u);
    std::vector<int> seen (7, 0);

    for (int i = 0; i < 700; ++i)
    {
        const auto index = table.uniformIndex (7);
        ASSERT_GE (index, 0);
        ASSERT_LT (index, 7);
        // The twin draws in lockstep, so the index depends only on the seed and the call order.
        ASSERT_EQ (index, twin.uniformIndex (7));
        ++seen[(size_t) index];
    }

    // 700 draws over 7 values are expected to hit each value at least once.
    for (auto count : seen)
        EXPECT_GT (count, 0);

    EXPECT_EQ (table.uniformIndex (1), 0);
}

TEST (MoodTable, UsableDegrees)
{
    struct Case { std::vector<int> allowed; std::vector<int> expected; };
    // An empty list, or one with no valid entry, falls back to all seven degrees. Otherwise
    // entries outside 0..6 and repeats are dropped and first-seen order is kept, so { 4, 4, -1, 1,
    // 7 } gives { 4, 1 }.
    const Case cases[] { { {}, { 0, 1, 2, 3, 4, 5, 6 } },
                         { { 0, 1, 2, 4 }, { 0, 1, 2, 4 } },
                         { { 9 }, { 0, 1, 2, 3, 4, 5, 6 } },
                         { { 4, 4, -1, 1, 7 }, { 4, 1 } } };

    MoodProfile p;
    p.scaleIntervals = { 0, 2, 4, 5, 7, 9, 11 };
    for (const auto& c : cases)
    {
        p.allowedDegrees = c.allowed;
        EXPECT_EQ (usableDegrees (p), c.expected);
    }
}

TEST (MoodTable, TransitionWeightsByListPosition)
{
    MoodProfile p;
    // Degree 2 lists six targets, degree 3 has an empty list and degree 1 has no entry at all.
    p.degreeTransitions = { { 2, { 4, 3, 0, 5, 1, 6 } }, { 3, {} } };

    struct Case { int from, to; float weight; };
    // Weights fall by list position: 1.0, 0.7, 0.5, 0.35, then 0.25 for the fifth place and later.
    // A degree missing from its own list gets 0.06. For a degree with no entry or an empty list, a
    // move to itself weighs 0 and a move anywhere else weighs 0.5.
    const Case cases[] { { 2, 4, 1.0f }, { 2, 3, 0.7f }, { 2, 0, 0.5f }, { 2, 5, 0.35f }, { 2, 1, 0.25f },
                         { 2, 6, 0.25f }, { 2, 2, 0.06f },
                         { 1, 1, 0.0f }, { 1, 5, 0.5f }, { 3, 3, 0.0f }, { 3, 0, 0.5f } };

    for (const auto& c : cases)
        EXPECT_EQ (transitionWeight (p, c.from, c.to), c.weight) << c.from << " -> " << c.to;
}

TEST (MoodTable, ChordTonesAndTheirOverlap)
{
    struct PcCase { int root; const char* quality; std::vector<int> expected; };
    // Roots wrap into 0..11, so -3 becomes 9, and tones come out in build order without repeats.
    // In 7#11 on 9, the sharp eleventh lands on 3. A trailing space or an unknown quality gives no
    // tones.
    const PcCase pcCases[] { { 9, "m7", { 9, 0, 4, 7 } },
                             { 2, "", { 2, 6, 9 } },
                             { 0, "sus2add9", { 0, 2, 7 } },   // the ninth repeats the second
                             { -3, "7#11", { 9, 1, 4, 7, 3 } },
                             { 0, "m7 ", {} },
                             { 0, "nonsense", {} } };

    for (const auto& c : pcCases)
        EXPECT_EQ (chordPitchClasses (c.root, c.quality), c.expected) << c.quality;

    struct RatioCase { std::vector<int> a, b; float ratio; };
    // The ratio is shared tones over the size of the smaller set. For { 9, 0, 4, 7 } against { 0,
    // 4, 8 }, 0 and 4 are shared over 3, giving 2/3. An empty side gives 0.
    const RatioCase ratioCases[] { { { 0, 4, 7 }, { 9, 0, 4, 7 }, 1.0f },
                                   { { 0, 1 }, { 1, 2, 3 }, 0.5f },
                                   { { 9, 0, 4, 7 }, { 0, 4, 8 }, 2.0f / 3.0f },
                                   { {}, { 1 }, 0.0f },
                                   { { 1 }, {}, 0.0f } };

    for (const auto& c : ratioCases)
        EXPECT_FLOAT_EQ (commonToneRatio (c.a, c.b), c.ratio);
}

TEST (MoodTable, DegreeKeysMarkClosingFormulaChords)
{
    std::vector<ChordSlot> slots (3);
    slots[0].degree = 0;
    slots[1].degree = 4;
    slots[2].degree = -1;
    slots[2].rootOffset = 10;
    slots[2].fixed = true;
    // Free slots key by their degree. The fixed slot with degree -1 and root offset 10 keys as
    // 110, a value no scale degree takes.
    EXPECT_EQ (degreeKeys (slots), (std::vector<int> { 0, 4, 110 }));

    const ChordSlot fresh;
    EXPECT_FALSE (fresh.fixed);
    EXPECT_TRUE (fresh.quality.isEmpty() && fresh.slashBass.isEmpty());
    EXPECT_EQ (fresh.bassOffset, -1);
    EXPECT_EQ (fresh.marker, HarmonicMarker::None);
}
