#include "mood/MoodTable.h"
#include "MoodTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const std::vector<int> majorScale { 0, 2, 4, 5, 7, 9, 11 };
const std::vector<int> harmonicMinor { 0, 2, 3, 5, 7, 8, 11 };

struct Expected
{
    int degree, root;
    const char* quality;
    SuggestionRole role;
    int sharedTones;
    bool moreWithNext;
    double score;
};

void expectRanking (const std::vector<ChordSuggestion>& actual, const std::vector<Expected>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE ("entry " + std::to_string (i));
        EXPECT_EQ (actual[i].degree, expected[i].degree);
        EXPECT_EQ (actual[i].rootOffset, expected[i].root);
        EXPECT_EQ (actual[i].quality, juce::String (expected[i].quality));
        EXPECT_EQ (actual[i].role, expected[i].role);
        EXPECT_EQ (actual[i].sharedTones, expected[i].sharedTones);
        EXPECT_EQ (actual[i].sharesMoreWithNext, expected[i].moreWithNext);
        EXPECT_NEAR (actual[i].score, expected[i].score, 1e-4);
    }
}

} // namespace

TEST (ChordSuggestions, FullRankingInAMoodsScale)
{
    // Worked by hand: 10 x weight + 100 x pull from F (degree 3) + 60 x / 30 x pull into the tonic,
    // -60 on F's own degree, -24 / -12 for the last two degrees, + 25 x the best quality's shared-tone sum.
    // G: 6 + 70 + 60 + 30, 7sus4 shares 0.5 + 0.75 -> 197.25. D: 7 + 50 + 42 + 21, m9 1 + 0.6 -> 160.
    // C: 10 + 100 + 3.6 - 12, maj9 0.5 + 1 -> 139.1. B: 2 + 6 + 60 + 30, m7b5 0.5 + 0.5 -> 123.
    // F: 9 + 6 - 60 + 60 + 30 - 24, maj9 1 + 0.6 -> 61. A: 8 + 6 + 3.6 + 1.8, m9 0.75 + 0.8 -> 58.15.
    // E: 4 + 6 + 3.6 + 1.8, m (1/3 + 1, sus4 ties) -> 48.7333.
    // Mediants of F maj7 weighted by shared tones: Db maj9 2.55 leads; Aurora's closing formula ends on Bb add9.
    MoodTable table (1u);
    expectRanking (table.suggestChords (auroraEditContext()),
                   { { 4, 7, "7sus4", SuggestionRole::ResolvesHome, 3, true, 197.25 },
                     { 1, 2, "m9", SuggestionRole::ResolvesHome, 4, false, 160.0 },
                     { 0, 0, "maj9", SuggestionRole::FollowsPrevious, 5, true, 139.1 },
                     { -1, 1, "maj9", SuggestionRole::ChromaticMediant, 0, false, 0.0 },
                     { -1, 10, "add9", SuggestionRole::SignatureCadence, 0, false, 0.0 },
                     { 6, 11, "m7b5", SuggestionRole::ResolvesHome, 2, false, 123.0 },
                     { 3, 5, "maj9", SuggestionRole::ResolvesHome, 4, false, 61.0 },
                     { 5, 9, "m9", SuggestionRole::SharedTones, 4, true, 58.15 },
                     { 2, 4, "m", SuggestionRole::SharedTones, 3, true, 48.7333 } });
}

TEST (ChordSuggestions, FullRankingInAScaleNoMoodUses)
{
    // Harmonic minor through the generic profile: weights 1, .7, .7, .9, .9, .8, .4; seventh chords
    // m(maj7) m7b5 maj7#5 m7 7 maj7 dim7; transitions by root motion (from G: C, Eb, Ab).
    // G7 before, C m(maj7) after, G just played.
    SuggestionContext c;
    c.moodName = "Night";   // natural minor: not this scale
    c.scaleIntervals = harmonicMinor;
    c.previousRoot = 7;
    c.previousQuality = "7";
    c.nextRoot = 0;
    c.nextQuality = "m(maj7)";
    c.recentDegrees = { 4 };
    c.maxCount = 4;

    // Eb: 7 + 70 + 42 + 21 + 37.5 = 177.5. C: 10 + 100 + 3.6 + 37.5 = 151.1. Ab: 8 + 50 + 30 + 15 + 25 = 128.
    // B: 4 + 6 + 30 + 15 + 25 = 80 (G: 58.5 and the rest are cut by the count of 4).
    // Mediants of G7: E maj7 (1.2 x 1.75 = 2.1) beats Bb maj7 (1.8); the minor-key formula ends on Bb 6.
    MoodTable table (1u);
    expectRanking (table.suggestChords (c),
                   { { 2, 3, "maj7#5", SuggestionRole::ResolvesHome, 3, false, 177.5 },
                     { 0, 0, "m(maj7)", SuggestionRole::FollowsPrevious, 4, true, 151.1 },
                     { 5, 8, "maj7", SuggestionRole::SharedTones, 3, true, 128.0 },
                     { -1, 4, "maj7", SuggestionRole::ChromaticMediant, 0, false, 0.0 },
                     { -1, 10, "6", SuggestionRole::SignatureCadence, 0, false, 0.0 },
                     { 6, 11, "dim7", SuggestionRole::SharedTones, 3, false, 80.0 } });

    // With every degree kept, G (the previous chord's degree) scores 9 + 6 - 60 + 60 + 30 - 24 + 37.5.
    c.maxCount = 7;
    const auto all = table.suggestChords (c);
    ASSERT_EQ (all.size(), 9u);
    EXPECT_EQ (all[6].degree, 4);
    EXPECT_NEAR (all[6].score, 58.5, 1e-4);
    EXPECT_EQ (all[6].role, SuggestionRole::ResolvesHome);
    EXPECT_EQ (all[7].degree, 3);
    EXPECT_NEAR (all[7].score, 39.15, 1e-4);
    EXPECT_EQ (all[8].degree, 1);
    EXPECT_NEAR (all[8].score, 37.15, 1e-4);
}

TEST (ChordSuggestions, WithoutNeighbours)
{
    MoodTable table (1u);
    SuggestionContext c;
    c.moodName = "Aurora";
    c.scaleIntervals = majorScale;
    c.recentDegrees = { 9, 5, 2 };   // only the last two count
    c.maxCount = 7;

    // 10 x weight; -24 for the last degree, -12 for the one before; first qualities; no inserted chords.
    expectRanking (table.suggestChords (c),
                   { { 0, 0, "maj9", SuggestionRole::Tonic, 0, false, 10.0 },
                     { 3, 5, "maj7", SuggestionRole::None, 0, false, 9.0 },
                     { 1, 2, "m9", SuggestionRole::None, 0, false, 7.0 },
                     { 4, 7, "9", SuggestionRole::None, 0, false, 6.0 },
                     { 6, 11, "m7b5", SuggestionRole::None, 0, false, 2.0 },
                     { 5, 9, "m7", SuggestionRole::None, 0, false, -4.0 },
                     { 2, 4, "m7", SuggestionRole::None, 0, false, -20.0 } });

    // A degree that was both of the last two loses 36.
    c.recentDegrees = { 3, 3 };
    for (const auto& s : table.suggestChords (c))
    {
        if (s.degree == 3)
        {
            EXPECT_NEAR (s.score, 9.0 - 36.0, 1e-5);
        }
    }
}

TEST (ChordSuggestions, ProfileChoiceCountAndInsertedPlaces)
{
    MoodTable table (1u);

    // "Space" is Lydian: on the Major scale the first mood by name with that scale (Aurora) ranks instead.
    auto c = auroraEditContext();
    const auto asAurora = table.suggestChords (c);
    c.moodName = "Space";
    const auto asSpace = table.suggestChords (c);
    ASSERT_EQ (asAurora.size(), asSpace.size());
    for (size_t i = 0; i < asAurora.size(); ++i)
    {
        EXPECT_EQ (asSpace[i].rootOffset, asAurora[i].rootOffset);
        EXPECT_EQ (asSpace[i].quality, asAurora[i].quality);
        EXPECT_EQ (asSpace[i].score, asAurora[i].score);
    }

    // Three ranked entries, then the mediant and the closing formula chord.
    c.maxCount = 3;
    const auto three = table.suggestChords (c);
    ASSERT_EQ (three.size(), 5u);
    EXPECT_EQ (three[3].role, SuggestionRole::ChromaticMediant);
    EXPECT_EQ (three[4].role, SuggestionRole::SignatureCadence);

    // Fewer than three kept: the inserted entries go last.
    c.maxCount = 2;
    const auto two = table.suggestChords (c);
    ASSERT_EQ (two.size(), 4u);
    EXPECT_EQ (two[2].role, SuggestionRole::ChromaticMediant);
    EXPECT_EQ (two[3].role, SuggestionRole::SignatureCadence);

    // The next chord not on the tonic: no closing formula chord.
    c.nextRoot = 7;
    c.nextQuality = "7";
    for (const auto& s : table.suggestChords (c))
        EXPECT_NE (s.role, SuggestionRole::SignatureCadence);

    // The previous chord's degree never follows it or shares tones as its role.
    for (int previous : { 0, 2, 4, 5, 7, 9, 11 })
    {
        c.previousRoot = previous;
        const auto degree = (int) (std::find (majorScale.begin(), majorScale.end(), previous) - majorScale.begin());
        for (const auto& s : table.suggestChords (c))
        {
            if (s.degree == degree && s.role != SuggestionRole::ChromaticMediant && s.role != SuggestionRole::SignatureCadence)
            {
                EXPECT_TRUE (s.role != SuggestionRole::FollowsPrevious && s.role != SuggestionRole::SharedTones) << previous;
            }
        }
    }

    // Nothing to rank.
    c.maxCount = 0;
    EXPECT_TRUE (table.suggestChords (c).empty());
    c.maxCount = 5;
    c.scaleIntervals.clear();
    EXPECT_TRUE (table.suggestChords (c).empty());

    // A six-note scale no mood uses: no qualities at all, every chord is the bare triad.
    c.scaleIntervals = { 0, 1, 4, 5, 7, 8 };
    for (const auto& s : table.suggestChords (c))
    {
        if (s.role != SuggestionRole::ChromaticMediant && s.role != SuggestionRole::SignatureCadence)
        {
            EXPECT_TRUE (s.quality.isEmpty());
        }
    }
}

TEST (ChordSuggestions, AnswersDependOnlyOnTheContext)
{
    MoodTable a (1u), b (99u);
    const auto historyBefore = a.history;
    const auto firstDraw = MoodTable (1u).random();

    const auto fromA = a.suggestChords (auroraEditContext());
    const auto fromB = b.suggestChords (auroraEditContext());

    ASSERT_EQ (fromA.size(), fromB.size());
    for (size_t i = 0; i < fromA.size(); ++i)
    {
        EXPECT_EQ (fromA[i].rootOffset, fromB[i].rootOffset);
        EXPECT_EQ (fromA[i].quality, fromB[i].quality);
        EXPECT_EQ (fromA[i].role, fromB[i].role);
        EXPECT_EQ (fromA[i].score, fromB[i].score);
    }

    EXPECT_EQ (a.random(), firstDraw);   // no draw was made
    EXPECT_EQ (a.history, historyBefore);
}
