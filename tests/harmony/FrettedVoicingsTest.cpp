/*
 * Checks the fretted voicing search for guitar and bass. A fingering holds one fret per string,
 * with -1 for a muted string. The score functions rate a fingering against the chord notes, the
 * root pitch class and an optional previous voicing; lower is better, and INT_MAX marks a shape
 * that cannot be used. guitarVoicing and bassVoicing return the sorted sounding notes of the best
 * fingering. The tests pin exact scores, compare the search with enumerateFingerings from
 * VoicingTestSupport as a reference, and sweep every table chord for playable results.
 */
#include <gtest/gtest.h>

#include "harmony/FrettedVoicings.h"
#include "VoicingTestSupport.h"

#include <climits>

using namespace VoicingTest;

namespace
{
    constexpr int x = -1;   // a muted string

    const std::vector<int> cMajor { 60, 64, 67 };
    const std::vector<int> cSeventh { 60, 64, 67, 70 };
}

TEST (FrettedVoicings, CMajorWithoutPreviousPlaysTheOpenShapeAndTheRootFifthBass)
{
    // With no previous voicing the best guitar shape is x 3 2 0 x x. It sounds 48 52 55, an octave
    // below the chord, and scores -7. The bass plays only root and fifth, 36 and 43.
    EXPECT_EQ (guitarVoicing (cMajor, 0, nullptr), (std::vector<int> { 48, 52, 55 }));
    EXPECT_EQ (scoreGuitarVoicing ({ x, 3, 2, 0, x, x }, cMajor, 0, nullptr), -7);

    EXPECT_EQ (bassVoicing (cMajor, 0, nullptr), (std::vector<int> { 36, 43 }));
    EXPECT_EQ (scoreBassVoicing ({ x, 3, x, 0 }, cMajor, 0, nullptr), -63);
}

TEST (FrettedVoicings, GuitarScoreAddsEachRuleAsWritten)
{
    const std::vector<int> previous { 48, 52, 55 };
    const std::vector<int> cFive { 60, 67 };

    struct Case { const char* name; GuitarFingering frets; std::vector<int> chord; const std::vector<int>* previous; int score; };
    // The same open C shape costs 28 more after the close 48 52 55 voicing, which shows the
    // previous chord adds to the score. Every INT_MAX row is refused outright: too few notes for
    // the chord's pitch classes, one pitch on two strings, six frets between fretted strings, or
    // nothing sounding.
    const Case cases[] {
        // span 2, doubled root and third, root low on a low string, open string low on the neck
        { "open C major", { x, 3, 2, 0, 1, 0 }, cMajor, nullptr, 16 },
        { "open C major after a close C", { x, 3, 2, 0, 1, 0 }, cMajor, &previous, 44 },
        // six strings, high on the neck: +22 and 6 x 8 - 42
        { "barre at the eighth fret", { 8, 10, 10, 9, 8, 8 }, cMajor, nullptr, 61 },
        // a muted string inside the shape and no fifth while the third sounds
        { "C7 without its fifth", { x, 3, x, 3, 5, x }, cSeventh, nullptr, 31 },
        // two notes are enough for a chord of two pitch classes
        { "power chord", { x, 3, 5, x, x, x }, cFive, nullptr, 11 },
        { "too few notes for a triad", { x, 3, 2, x, x, x }, cMajor, nullptr, INT_MAX },
        { "the same note on two strings", { 5, 0, 2, x, x, x }, cMajor, nullptr, INT_MAX },
        { "six frets between fretted strings", { x, 3, 9, 0, x, x }, cMajor, nullptr, INT_MAX },
        { "no note", { x, x, x, x, x, x }, cMajor, nullptr, INT_MAX },
    };

    for (const auto& c : cases)
        EXPECT_EQ (scoreGuitarVoicing (c.frets, c.chord, 0, c.previous), c.score) << c.name;
}

TEST (FrettedVoicings, BassScoreAddsEachRuleAsWritten)
{
    const std::vector<int> gBass { 31, 43 };
    const std::vector<int> highE { 52 };
    const std::vector<int> cRootOnly { 36, 43 };
    const std::vector<int> cAddNine { 60, 64, 67, 74 };

    struct Case { const char* name; BassFingering frets; std::vector<int> chord; const std::vector<int>* previous; int score; };
    // A leap of more than an octave from the previous E costs 158 against 44 with no previous
    // note. Four sounding strings are refused, since a bass voicing holds at most three notes.
    const Case cases[] {
        // one note, root on the lowest string, the chord's fifth, third and seventh missing
        { "root alone under C7", { 8, x, x, x }, cSeventh, nullptr, 1 },
        { "root alone after the same root", { 8, x, x, x }, cSeventh, &cRootOnly, -6 },
        // three notes low down, a close third above the root
        { "root, third and seventh", { x, 3, 2, 3 }, cSeventh, nullptr, 44 },
        { "root, third and seventh after G", { x, 3, 2, 3 }, cSeventh, &gBass, 74 },
        { "a leap of more than an octave", { x, 3, 2, 3 }, cSeventh, &highE, 158 },
        // no root anywhere and a ninth in the bass
        { "the ninth alone", { x, x, 0, x }, cAddNine, nullptr, 178 },
        // fifteenth fret, the fifth alone
        { "the fifth high on the neck", { 15, x, x, x }, cMajor, nullptr, 128 },
        { "four notes", { 0, 0, 0, 0 }, cMajor, nullptr, INT_MAX },
        { "six frets between fretted strings", { 1, x, x, 7 }, cMajor, nullptr, INT_MAX },
        { "the same note twice", { 5, 0, x, x }, cMajor, nullptr, INT_MAX },
        { "no note", { x, x, x, x }, cMajor, nullptr, INT_MAX },
    };

    for (const auto& c : cases)
        EXPECT_EQ (scoreBassVoicing (c.frets, c.chord, 0, c.previous), c.score) << c.name;
}

// The real search must return the notes of the first fingering with the lowest score in the plain
// enumeration. Ties are therefore broken by enumeration order, and a change in search order shows
// up here.
TEST (FrettedVoicings, SearchesFindTheFirstLowestScoreOfAPlainEnumeration)
{
    const std::vector<int> openA { 45, 52, 57, 60 };

    struct Case { const char* name; std::vector<int> chord; int root; const std::vector<int>* previous; };
    const Case cases[] {
        { "C major", cMajor, 0, nullptr },
        { "power chord", { 60, 67 }, 0, nullptr },
        { "A minor seventh after an A minor", chordNotes (57, { 0, 3, 7, 10 }), 9, &openA },
        { "E seventh sharp nine", chordNotes (52, { 0, 4, 7, 10, 15 }), 4, nullptr },
        { "F sharp half-diminished after C7", chordNotes (54, { 0, 3, 6, 10 }), 6, &cSeventh },
    };

    for (const auto& c : cases)
    {
        // The lambda forwards to the same scoring function, so the two searches can differ only in
        // how they walk the fingerings.
        const auto guitar = enumerateFingerings<6> (guitarTuning, guitarHighestFret, c.chord, [&] (const auto& frets)
                                                    { return scoreGuitarVoicing (frets, c.chord, c.root, c.previous); });
        ASSERT_NE (guitar.score, INT_MAX) << c.name;
        EXPECT_EQ (guitarVoicing (c.chord, c.root, c.previous), soundingNotes (guitar.frets, guitarTuning)) << c.name;

        const auto bass = enumerateFingerings<4> (bassTuning, bassHighestFret, c.chord, [&] (const auto& frets)
                                                  { return scoreBassVoicing (frets, c.chord, c.root, c.previous); });
        ASSERT_NE (bass.score, INT_MAX) << c.name;
        EXPECT_EQ (bassVoicing (c.chord, c.root, c.previous), soundingNotes (bass.frets, bassTuning)) << c.name;

        // For C major alone the reference result is pinned. The runner-up scoring 3 shows the
        // chosen shape wins by 10.
        if (c.chord == cMajor && c.previous == nullptr)
        {
            EXPECT_EQ (guitar.frets, (GuitarFingering { x, 3, 2, 0, x, x }));
            EXPECT_EQ (guitar.score, -7);
            EXPECT_EQ (guitar.runnerUpScore, 3);
        }
    }
}

TEST (FrettedVoicings, EmptyChordsGiveNothingAndNoPreviousMeansTheSameAsAnEmptyOne)
{
    const std::vector<int> none;
    // An empty chord gives an empty voicing whether or not a previous chord is given.
    EXPECT_TRUE (guitarVoicing ({}, 0, nullptr).empty());
    EXPECT_TRUE (bassVoicing ({}, 0, &cMajor).empty());

    // An empty previous voicing must act exactly like nullptr, for both voicings and scores.
    EXPECT_EQ (guitarVoicing (cSeventh, 0, &none), guitarVoicing (cSeventh, 0, nullptr));
    EXPECT_EQ (bassVoicing (cSeventh, 0, &none), bassVoicing (cSeventh, 0, nullptr));
    EXPECT_EQ (scoreGuitarVoicing ({ x, 3, 2, 0, x, x }, cMajor, 0, &none), -7);
}

TEST (FrettedVoicings, APreviousVoicingPullsTheChoiceTowardsIt)
{
    // Without a previous chord the guitar mean sits near 55; after a high voicing it climbs.
    const std::vector<int> high { 67, 72, 76 };
    // After the high 67 72 76 voicing, the top note must rise above the one chosen with no
    // previous chord.
    const auto alone = guitarVoicing (cMajor, 0, nullptr);
    const auto led = guitarVoicing (cMajor, 0, &high);
    EXPECT_GT (led.back(), alone.back());

    const std::vector<int> highBass { 48, 55 };
    EXPECT_GT (bassVoicing (cMajor, 0, &highBass).front(), bassVoicing (cMajor, 0, nullptr).front());
}

TEST (FrettedVoicings, EveryTableChordGetsAPlayableShapeOfItsOwnTones)
{
    // For every table chord, the guitar sounds at least min(3, tones) and at most six notes, and
    // the bass one to three. Both are sorted, have no repeated note, use only the chord's pitch
    // classes, and stay between the lowest open string and the highest string at its highest fret.
    forEveryTableChord ([] (const SweepChord& c)
    {
        const auto tones = (int) uniquePitchClasses (c.notes).size();
        const auto guitar = guitarVoicing (c.notes, c.rootPitchClass, c.previous);
        const auto bass = bassVoicing (c.notes, c.rootPitchClass, c.previous);

        ASSERT_GE ((int) guitar.size(), std::min (3, tones)) << c.name;
        ASSERT_LE (guitar.size(), 6u) << c.name;
        ASSERT_GE (bass.size(), 1u) << c.name;
        ASSERT_LE (bass.size(), 3u) << c.name;

        for (const auto* voicing : { &guitar, &bass })
        {
            EXPECT_TRUE (std::is_sorted (voicing->begin(), voicing->end())) << c.name;
            EXPECT_EQ (std::adjacent_find (voicing->begin(), voicing->end()), voicing->end()) << c.name;

            for (auto note : *voicing)
                EXPECT_TRUE (hasPitchClassOf (c.notes, note)) << c.name << " note " << note;
        }

        EXPECT_GE (guitar.front(), guitarTuning.front()) << c.name;
        EXPECT_LE (guitar.back(), guitarTuning.back() + guitarHighestFret) << c.name;
        EXPECT_GE (bass.front(), bassTuning.front()) << c.name;
        EXPECT_LE (bass.back(), bassTuning.back() + bassHighestFret) << c.name;
    });
}
