/*
 * Pins the keyboard voicing searches pianistVoicing and jazzVoicing, and their scorers, to exact
 * results. A scorer returns a score where lower is better and INT_MAX rejects the voicing. A
 * search must return the first lowest-scoring voicing that a plain enumeration over its register
 * window finds, which the VoicingTest helpers rebuild independently. Other tests fix where the
 * windows sit relative to the C at or below the root, which extra tones jazz may add, how empty
 * input and an empty previous behave, and the limits every table chord must meet.
 */
#include <gtest/gtest.h>

#include "harmony/KeyboardVoicings.h"
#include "VoicingTestSupport.h"

#include <climits>

using namespace VoicingTest;

namespace
{
    // The C chords below are rooted at 60, C at octave 3.
    const std::vector<int> cMajor { 60, 64, 67 };
    const std::vector<int> cMajorSeventh { 60, 64, 67, 71 };
    const std::vector<int> cSeventh { 60, 64, 67, 70 };
    const std::vector<int> cNinth { 60, 64, 67, 70, 74 };
    const std::vector<int> cMinorSeventh { 60, 63, 67, 70 };
    const std::vector<int> cAltered { 60, 64, 68, 70, 73 };   // 7alt: flat nine and sharp five
    const std::vector<int> cAddNine { 60, 64, 67, 74 };
}

TEST (KeyboardVoicings, CChordsWithoutPreviousGiveTheReferenceVoicings)
{
    EXPECT_EQ (pianistVoicing (cMajor, 0, nullptr), (std::vector<int> { 60, 67, 76 }));
    // Scoring the chosen voicing directly gives -25, and the jazz one below gives -86, so a change
    // to any scoring rule shows up here as well as in the case tables.
    EXPECT_EQ (scorePianistVoicing ({ 60, 67, 76 }, cMajor, 0, nullptr), -25);

    // Rootless, with the ninth the chord does not list.
    EXPECT_EQ (jazzVoicing (cMajorSeventh, 0, nullptr), (std::vector<int> { 52, 59, 62, 67 }));
    EXPECT_EQ (scoreJazzVoicing ({ 52, 59, 62, 67 }, cMajorSeventh, 0, nullptr), -86);
}

TEST (KeyboardVoicings, PianistScoreAddsEachRuleAsWritten)
{
    const std::vector<int> previous { 55, 64, 71 };

    // The INT_MAX rows are hard limits: two notes of a triad, six notes, a span over 32 semitones
    // (48 to 81 spans 33), or an empty chord.
    struct Case { const char* name; std::vector<int> notes, chord; const std::vector<int>* previous; int score; };
    const Case cases[] {
        { "open triad after a close G-rooted shape", { 60, 67, 76 }, cMajor, &previous, 19 },
        // the gap above the root earns the wide-bottom bonus
        { "C7 spread from the root", { 48, 55, 58, 64 }, cSeventh, nullptr, -41 },
        // no root, a second at the bottom of the window, one note short
        { "low cluster without root", { 50, 52, 55 }, cAddNine, nullptr, 253 },
        // four notes within an octave with the root twice
        { "close four-note triad", { 60, 64, 67, 72 }, cMajor, nullptr, 39 },
        // too wide and a leap of more than 16 semitones
        { "wide open triad", { 48, 67, 76 }, cMajor, nullptr, 22 },
        // a semitone near the bottom
        { "major seventh under the root", { 59, 60, 64, 67 }, cMajorSeventh, nullptr, 153 },
        { "repeats are dropped before scoring", { 67, 60, 76, 60 }, cMajor, nullptr, -25 },
        { "two notes of a triad", { 60, 64 }, cMajor, nullptr, INT_MAX },
        { "six notes", { 48, 52, 55, 60, 64, 67 }, cMajor, nullptr, INT_MAX },
        { "more than 32 semitones", { 48, 64, 81 }, cMajor, nullptr, INT_MAX },
        { "no chord", { 60, 64, 67 }, {}, nullptr, INT_MAX },
    };

    // The root pitch class is 0 throughout. Order and duplicates do not matter: 67 60 76 60 scores
    // -25 exactly as 60 67 76 does.
    for (const auto& c : cases)
        EXPECT_EQ (scorePianistVoicing (c.notes, c.chord, 0, c.previous), c.score) << c.name;
}

TEST (KeyboardVoicings, JazzScoreAddsEachRuleAsWritten)
{
    // E B D G, the reference Cmaj7 voicing from the first test, serves as the previous chord.
    const std::vector<int> previous { 52, 59, 62, 67 };

    struct Case { const char* name; std::vector<int> notes, chord; const std::vector<int>* previous; int score; };
    // The same C7 voicing scores -69 alone and -60 after the Cmaj7 shape, so the previous voicing
    // enters the score. The rejections are: five notes without two tensions, two notes, and 48 to
    // 79, which spans 31 semitones against the jazz limit of 30.
    const Case cases[] {
        // dominant: ninth and thirteenth added, a semitone low in the window
        { "rootless C7 with nine and thirteen", { 52, 57, 58, 62 }, cSeventh, nullptr, -69 },
        // two common tones with the previous chord
        { "the same after Cmaj7", { 52, 57, 58, 62 }, cSeventh, &previous, -60 },
        // both tensions sound; one note short of five
        { "altered dominant", { 52, 56, 58, 61 }, cAltered, nullptr, -122 },
        // the minor third counts as a second
        { "rootless minor seventh", { 51, 55, 58, 62 }, cMinorSeventh, nullptr, -71 },
        // a ninth low in the window, a wide top
        { "wide C9 over a low ninth", { 50, 57, 70, 76 }, cNinth, nullptr, -66 },
        { "five notes without two tensions", { 52, 57, 58, 62, 67 }, cSeventh, nullptr, INT_MAX },
        { "two notes of a complete chord", { 52, 58 }, cSeventh, nullptr, INT_MAX },
        { "more than 30 semitones", { 48, 64, 70, 79 }, cSeventh, nullptr, INT_MAX },
    };

    for (const auto& c : cases)
        EXPECT_EQ (scoreJazzVoicing (c.notes, c.chord, 0, c.previous), c.score) << c.name;

    // Two tensions allow a fifth note.
    EXPECT_NE (scoreJazzVoicing ({ 52, 56, 58, 61, 62 }, cAltered, 0, nullptr), INT_MAX);
}

TEST (KeyboardVoicings, SearchesFindTheFirstLowestScoreOfAPlainEnumeration)
{
    // G7 is rooted at 55, G at octave 2, so its windows sit an octave below the C chords' windows.
    const std::vector<int> gSeventh = chordNotes (55, { 0, 4, 7, 10 });
    const std::vector<int> previous { 52, 59, 62, 67 };

    struct Case
    {
        const char* name;
        std::vector<int> chord;
        int root;
        const std::vector<int>* previous;
        int pianistLow, pianistHigh, jazzLow, jazzHigh;
        // jazzPitchClasses are the chord's pitch classes plus the ninth and thirteenth where jazz
        // may add them: for G7 those are 9 (A) and 4 (E), while the altered and minor seventh rows
        // leave out the thirteenth.
        std::vector<int> jazzPitchClasses;
    };

    const Case cases[] {
        { "C major", cMajor, 0, nullptr, 48, 84, 50, 69, { 0, 4, 7, 2 } },
        { "Cmaj7 after itself", cMajorSeventh, 0, &previous, 48, 84, 50, 69, { 0, 4, 7, 11, 2 } },
        { "G7 below middle C", gSeventh, 7, nullptr, 36, 72, 38, 57, { 7, 11, 2, 5, 9, 4 } },
        { "C7 after Cmaj7", cSeventh, 0, &previous, 48, 84, 50, 69, { 0, 4, 7, 10, 2, 9 } },
        { "altered dominant", cAltered, 0, nullptr, 48, 84, 50, 69, { 0, 4, 8, 10, 1, 2 } },
        { "minor seventh", cMinorSeventh, 0, &previous, 48, 84, 50, 69, { 0, 3, 7, 10, 2 } },
    };

    for (const auto& c : cases)
    {
        int best = 0;
        // The expected voicing comes from enumerateSubsets over every note in the window with a
        // listed pitch class, scored by the real scorer. best must not be INT_MAX, so some
        // candidate passed. Because the first lowest score wins, ties must resolve in this
        // enumeration's order.
        const auto pianistExpected = enumerateSubsets (
            notesInRange (c.pianistLow, c.pianistHigh, uniquePitchClasses (c.chord)), c.root, 2,
            [&] (const std::vector<int>& notes) { return scorePianistVoicing (notes, c.chord, c.root, c.previous); }, &best);
        ASSERT_NE (best, INT_MAX) << c.name;
        EXPECT_EQ (pianistVoicing (c.chord, c.root, c.previous), pianistExpected) << c.name;

        const auto jazzExpected = enumerateSubsets (
            notesInRange (c.jazzLow, c.jazzHigh, c.jazzPitchClasses), c.root, 1,
            [&] (const std::vector<int>& notes) { return scoreJazzVoicing (notes, c.chord, c.root, c.previous); }, &best);
        ASSERT_NE (best, INT_MAX) << c.name;
        EXPECT_EQ (jazzVoicing (c.chord, c.root, c.previous), jazzExpected) << c.name;
    }
}

TEST (KeyboardVoicings, WindowsFollowTheCBelowTheRootAndClampAtTheEdges)
{
    struct Case { const char* name; std::vector<int> chord; int root, pianistLow, pianistHigh, jazzLow, jazzHigh; };
    // Windows run from 12 below to 24 above the C at or below the root for the pianist, and from
    // 10 below to 9 above for jazz, clamped to 0..127. G at 55 has base 48, giving 36..72 and
    // 38..57, and B at 131 has base 120, giving 108..127. For the A at -3, the bounds 0..24 and
    // 0..9 match a base lifted to 0.
    const Case cases[] {
        { "C at octave 3", cMajorSeventh, 0, 48, 84, 50, 69 },
        { "G at octave 2", chordNotes (55, { 0, 4, 7, 11 }), 7, 36, 72, 38, 57 },
        { "C at octave 0", chordNotes (24, { 0, 4, 7, 11 }), 0, 12, 48, 14, 33 },
        { "B at octave 8", chordNotes (131, { 0, 4, 7, 11 }), 11, 108, 127, 110, 127 },
        { "C at octave 8", chordNotes (120, { 0, 3, 7, 10, 14, 17, 21 }), 0, 108, 127, 110, 127 },
        { "A below the MIDI range", chordNotes (-3, { 0, 3, 7 }), 9, 0, 24, 0, 9 },
    };

    for (const auto& c : cases)
    {
        // Each case runs once with no previous and once with the chord itself as previous; both
        // must stay inside the window.
        for (const auto* previous : { (const std::vector<int>*) nullptr, &c.chord })
        {
            const auto pianist = pianistVoicing (c.chord, c.root, previous);
            ASSERT_FALSE (pianist.empty()) << c.name;
            EXPECT_GE (pianist.front(), c.pianistLow) << c.name;
            EXPECT_LE (pianist.back(), c.pianistHigh) << c.name;

            const auto jazz = jazzVoicing (c.chord, c.root, previous);
            ASSERT_FALSE (jazz.empty()) << c.name;
            EXPECT_GE (jazz.front(), c.jazzLow) << c.name;
            EXPECT_LE (jazz.back(), c.jazzHigh) << c.name;
        }
    }
}

TEST (KeyboardVoicings, JazzAddsTheNinthAndTheThirteenthOnlyWhereTheyBelong)
{
    struct Case { const char* name; std::vector<int> chord; std::vector<int> allowed; int maxNotes; };
    // Every case is transposed to all twelve roots. allowed lists the intervals above the root a
    // voicing may use: the ninth (2) appears in every row, the thirteenth (9) only on the plain
    // dominant and thirteenth chords. maxNotes is 5 only where the chord brings two tensions.
    const Case cases[] {
        { "dominant seventh", cSeventh, { 0, 2, 4, 7, 9, 10 }, 4 },
        { "altered dominant: no thirteenth, two tensions", cAltered, { 0, 1, 2, 4, 8, 10 }, 5 },
        { "minor seventh: no thirteenth", cMinorSeventh, { 0, 2, 3, 7, 10 }, 4 },
        { "thirteenth chord: its own thirteenth and ninth are tensions", { 60, 64, 67, 70, 74, 81 }, { 0, 2, 4, 7, 9, 10 }, 5 },
    };

    for (const auto& c : cases)
    {
        for (int root = 0; root < 12; ++root)
        {
            std::vector<int> chord;

            for (auto note : c.chord)
                chord.push_back (note + root);

            const auto voicing = jazzVoicing (chord, root, nullptr);
            ASSERT_FALSE (voicing.empty()) << c.name;
            EXPECT_LE ((int) voicing.size(), c.maxNotes) << c.name;

            for (auto note : voicing)
                EXPECT_NE (std::find (c.allowed.begin(), c.allowed.end(), intervalBetween (pitchClass (note), root)),
                           c.allowed.end()) << c.name << " root " << root << " note " << note;
        }
    }
}

TEST (KeyboardVoicings, EmptyChordsGiveNothingAndNoPreviousMeansTheSameAsAnEmptyOne)
{
    const std::vector<int> none;
    EXPECT_TRUE (pianistVoicing ({}, 0, nullptr).empty());
    // An empty chord gives nothing even with a previous voicing, and a pointer to an empty
    // previous acts like nullptr, in the score as well.
    EXPECT_TRUE (jazzVoicing ({}, 0, &cMajor).empty());

    EXPECT_EQ (pianistVoicing (cSeventh, 0, &none), pianistVoicing (cSeventh, 0, nullptr));
    EXPECT_EQ (jazzVoicing (cSeventh, 0, &none), jazzVoicing (cSeventh, 0, nullptr));
    EXPECT_EQ (scorePianistVoicing ({ 60, 67, 76 }, cMajor, 0, &none), -25);
}

TEST (KeyboardVoicings, EveryTableChordStaysInItsWindowWithinTheRepeatAndSpanLimits)
{
    forEveryTableChord ([] (const SweepChord& c)
    {
        const auto tones = (int) uniquePitchClasses (c.notes).size();
        const auto pianist = pianistVoicing (c.notes, c.rootPitchClass, c.previous);
        const auto jazz = jazzVoicing (c.notes, c.rootPitchClass, c.previous);

        // A voicing needs at least three notes, or as many as the chord has distinct pitch classes
        // when it has fewer, so a chord of two pitch classes may give two; no voicing exceeds five
        // notes.
        ASSERT_GE ((int) pianist.size(), std::min (3, tones)) << c.name;
        ASSERT_LE (pianist.size(), 5u) << c.name;
        ASSERT_GE ((int) jazz.size(), std::min (3, tones)) << c.name;
        ASSERT_LE (jazz.size(), 5u) << c.name;

        // These repeat the window formulas of the window test with windowBase from the sweep
        // helper, plus span limits of 32 and 30 semitones.
        EXPECT_GE (pianist.front(), std::max (0, c.windowBase - 12)) << c.name;
        EXPECT_LE (pianist.back(), std::min (127, c.windowBase + 24)) << c.name;
        EXPECT_LE (pianist.back() - pianist.front(), 32) << c.name;
        EXPECT_GE (jazz.front(), std::max (0, c.windowBase - 10)) << c.name;
        EXPECT_LE (jazz.back(), std::min (127, c.windowBase + 9)) << c.name;
        EXPECT_LE (jazz.back() - jazz.front(), 30) << c.name;

        // Counts per pitch class: the pianist may double only the root, and jazz may repeat no
        // pitch class. Only jazz may add tones outside the chord, the ninth (2) or thirteenth (9)
        // above the root.
        std::array<int, 12> pianistRepeats {}, jazzRepeats {};

        for (auto note : pianist)
        {
            EXPECT_TRUE (hasPitchClassOf (c.notes, note)) << c.name << " note " << note;
            ++pianistRepeats[(std::size_t) pitchClass (note)];
        }

        for (auto note : jazz)
        {
            const auto interval = intervalBetween (pitchClass (note), c.rootPitchClass);
            EXPECT_TRUE (hasPitchClassOf (c.notes, note) || interval == 2 || interval == 9) << c.name << " note " << note;
            ++jazzRepeats[(std::size_t) pitchClass (note)];
        }

        for (int pc = 0; pc < 12; ++pc)
        {
            EXPECT_LE (pianistRepeats[(std::size_t) pc], pc == c.rootPitchClass ? 2 : 1) << c.name;
            EXPECT_LE (jazzRepeats[(std::size_t) pc], 1) << c.name;
        }

        for (const auto* voicing : { &pianist, &jazz })
        {
            EXPECT_TRUE (std::is_sorted (voicing->begin(), voicing->end())) << c.name;
            EXPECT_EQ (std::adjacent_find (voicing->begin(), voicing->end()), voicing->end()) << c.name;
        }

        // A search must never return a voicing that its own scorer rejects.
        EXPECT_NE (scorePianistVoicing (pianist, c.notes, c.rootPitchClass, c.previous), INT_MAX) << c.name;
        EXPECT_NE (scoreJazzVoicing (jazz, c.notes, c.rootPitchClass, c.previous), INT_MAX) << c.name;
    });
}
