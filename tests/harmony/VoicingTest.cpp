/*
 * Tests ChordEngine's voicing helpers: the styles chosen in parseProgression, the Smooth search
 * over inversions and octave shifts scored by voiceLeadingCost, the instrument fallback voicings,
 * and centerVoicing's whole-octave moves toward a base octave. The expected numbers pin exact
 * tie-breaking and rounding, so any change to candidate order or cost weights shows up here.
 */
#include "harmony/ChordEngine.h"

#include <gtest/gtest.h>

namespace
{
    using Ints = std::vector<int>;
}

TEST (VoicingStyles, EachStyleVoicesAFirstChord)
{
    // G major at octave 3 is 67 71 74; "G1" is the root alone.
    struct Case { int style; Ints triad; Ints single; };
    // None and Smooth both centre G's 67 71 74 down an octave. FirstInversion moves the lowest
    // note up an octave, giving 71 74 79, and does not centre. Style indexes 7 and -1 behave like
    // None.
    const Case cases[] {
        { VoicingStyle::None, { 55, 59, 62 }, { 55 } },
        { VoicingStyle::FirstInversion, { 71, 74, 79 }, { 67 } },   // one note: left alone, not centred
        { VoicingStyle::Smooth, { 55, 59, 62 }, { 55 } },           // no predecessor: centred
        { 7, { 55, 59, 62 }, { 55 } },                               // unknown indexes voice like None
        { -1, { 55, 59, 62 }, { 55 } },
    };

    ChordEngine engine;

    for (const auto& c : cases)
    {
        // Here the style comes third and the default duration fourth, unlike the local parse
        // helpers elsewhere.
        const auto events = engine.parseProgression ("G G1", 3, c.style, "1", BassMotion::Balanced);
        ASSERT_EQ (events.size(), 2u);
        EXPECT_EQ (events[0].voicedNotes, c.triad) << "style " << c.style;
        EXPECT_EQ (events[1].voicedNotes, c.single) << "style " << c.style;
    }
}

TEST (VoicingStyles, SmoothLeadsFromThePreviousChord)
{
    struct Case { const char* text; Ints expected; };
    // After 60 64 67, Smooth chooses the inversion that moves the fewest semitones: G becomes 59
    // 62 67 (C down one, E down two, G held), not a root-position leap.
    const Case cases[] {
        { "C G", { 59, 62, 67 } },
        { "C F", { 60, 65, 69 } },
        { "C Am", { 60, 64, 69 } },
    };

    ChordEngine engine;

    for (const auto& c : cases)
    {
        const auto events = engine.parseProgression (c.text, 3, VoicingStyle::Smooth, "1", BassMotion::Balanced);
        ASSERT_EQ (events.size(), 2u);
        EXPECT_EQ (events[0].voicedNotes, (Ints { 60, 64, 67 })) << c.text;
        EXPECT_EQ (events[1].voicedNotes, c.expected) << c.text;
    }
}

TEST (VoicingStyles, SmoothKeepsTheFirstOfEqualCandidates)
{
    // After 55 61, the chord 60 62 costs 13 both as 60 62 (root position, unshifted) and as
    // 50 60 (its inversion an octave down); whichever is tried first wins.
    EXPECT_EQ (ChordEngine::smoothVoicing ({ 60, 62 }, { 55, 61 }), (Ints { 60, 62 }));
    EXPECT_EQ (ChordEngine::smoothVoicing ({ 67, 60 }, {}), (Ints { 60, 67 })); // no predecessor: as written
    // Against 55 61, the pair 62 72 is best shifted down an octave to 50 60.
    EXPECT_EQ (ChordEngine::smoothVoicing ({ 62, 72 }, { 55, 61 }), (Ints { 50, 60 }));
    EXPECT_EQ (ChordEngine::voiceLeadingCost ({ 55, 61 }, { 60, 62 }), 13);
    EXPECT_EQ (ChordEngine::voiceLeadingCost ({ 55, 61 }, { 50, 60 }), 13);
}

TEST (VoicingStyles, InstrumentFallbacks)
{
    // Guitar folds notes by octaves into its window (30 becomes 42, 80 becomes 68, 100 becomes
    // 76), drops a folded note whose pitch is already present, and thins eight notes to six by
    // removing 43 and 44 from the middle. Bass folds 67 71 74 to 50 55 59 and thins to the two
    // lowest notes plus the highest.
    struct Case { const char* name; Ints actual; Ints expected; };
    // Drop-2 moves the second-highest note down an octave (67 in 60 64 67 71 becomes 55), then
    // centres the result: G's 59 67 74 drops a further octave to 47 55 62. Jazz adds the root plus
    // 14 (60 gives 74) unless that pitch class is already present, then centres: at octave 3, 60
    // 64 67 74 becomes 48 52 55 62.
    const Case cases[] {
        { "guitar folds into range", ChordEngine::guitarFallbackVoicing ({ 30, 80, 100 }), { 42, 68, 76 } },
        { "guitar removes repeats", ChordEngine::guitarFallbackVoicing ({ 30, 42, 90 }), { 42, 66 } },
        { "guitar thins from the middle",
          ChordEngine::guitarFallbackVoicing ({ 40, 41, 42, 43, 44, 45, 46, 47 }), { 40, 41, 42, 45, 46, 47 } },
        { "bass folds into range", ChordEngine::bassFallbackVoicing ({ 20, 67, 74 }), { 32, 50, 55 } },
        { "bass thins to three", ChordEngine::bassFallbackVoicing ({ 30, 32, 34, 36, 38 }), { 30, 32, 38 } },
        { "drop-2 then centred", ChordEngine::pianistFallbackVoicing ({ 60, 64, 67, 71 }, 3), { 55, 60, 64, 71 } },
        { "drop-2 moves the second-highest note", ChordEngine::pianistFallbackVoicing ({ 72, 76, 79 }, 4), { 64, 72, 79 } },
        { "jazz adds the ninth", ChordEngine::jazzFallbackVoicing ({ 60, 64, 67 }, 60, 4), { 60, 64, 67, 74 } },
        { "jazz keeps a ninth already there", ChordEngine::jazzFallbackVoicing ({ 60, 62, 67 }, 60, 3), { 60, 62, 67 } },
        { "jazz centres", ChordEngine::jazzFallbackVoicing ({ 60, 64, 67 }, 60, 3), { 48, 52, 55, 62 } },
        // G major at octave 3 (67 71 74)
        { "guitar keeps G in range", ChordEngine::guitarFallbackVoicing ({ 67, 71, 74 }), { 67, 71, 74 } },
        { "pianist drops and centres G", ChordEngine::pianistFallbackVoicing ({ 67, 71, 74 }, 3), { 47, 55, 62 } },
        { "bass folds G under 60", ChordEngine::bassFallbackVoicing ({ 67, 71, 74 }), { 50, 55, 59 } },
        { "jazz adds A to G and centres", ChordEngine::jazzFallbackVoicing ({ 67, 71, 74 }, 67, 3), { 55, 59, 62, 69 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.name;
}

TEST (CenterVoicing, MovesWholeOctavesTowardsTheBaseOctave)
{
    struct Case { Ints notes; int octave; Ints expected; };
    // The base for octave 3 is 60. The shift is the mean's distance from the base over 12, rounded
    // to the nearest octave: 67 71 74 has a mean of 70.67, which is 0.89 octaves up, so it moves
    // down one. 62 66 69 is only 5.67 above 60, so it stays. If the shift would push any note
    // below 0 or above 127, the notes are returned sorted but unshifted.
    const Case cases[] {
        { { 60, 64, 67 }, 3, { 60, 64, 67 } },    // 3.67 away: stays
        { { 72, 76, 79 }, 3, { 60, 64, 67 } },
        { { 67, 71, 74 }, 3, { 55, 59, 62 } },
        { { 62, 66, 69 }, 3, { 62, 66, 69 } },    // 5.67 away: stays
        { { 67, 60, 64 }, 3, { 60, 64, 67 } },    // always sorted
        { { 78 }, 3, { 54 } },                    // 1.5 octaves up: two down
        { { 42 }, 3, { 66 } },                    // 1.5 octaves down: two up
        { { 90 }, 3, { 54 } },                    // 2.5 octaves: three, not two (halves round away from zero)
        { { 30 }, 3, { 66 } },
        { {}, 3, {} },
        { { 60, 127 }, 9, { 60, 127 } },          // the shift would leave the MIDI range: unchanged
        { { 100, 0 }, -1, { 0, 100 } },
        { { 120, 124, 127, 130, 134, 141 }, 8, { 120, 124, 127, 130, 134, 141 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ChordEngine::centerVoicing (c.notes, c.octave), c.expected);
}

TEST (CenterVoicing, SmoothBaseRoundsHalvesAwayFromZero)
{
    // In each case one inversion sits exactly a half-octave step from the previous mean, and the
    // winner is only among the shifts tried when that half rounds away from zero.
    struct Case { const char* name; Ints chord; Ints previous; Ints expected; };
    const Case cases[] {
        { "+1.5 octaves tries 1..3", { 36, 40 }, { 36, 88 }, { 76, 84 } },       // costs 777; 64 72 would cost 781
        { "-1.5 octaves tries -3..-1", { 53, 89 }, { 42, 47, 88 }, { 29, 53 } }, // costs 236; 41 65 would cost 400
        { "-2.5 octaves tries -4..-2", { 68, 88 }, { 38, 41, 83 }, { 32, 40 } }, // costs 31; 44 52 would cost 180
    };

    for (const auto& c : cases)
        EXPECT_EQ (ChordEngine::smoothVoicing (c.chord, c.previous), c.expected) << c.name;

    // Each cost checks one winning or losing voicing from the cases above against voiceLeadingCost
    // directly.
    EXPECT_EQ (ChordEngine::voiceLeadingCost ({ 36, 88 }, { 76, 84 }), 777);
    EXPECT_EQ (ChordEngine::voiceLeadingCost ({ 36, 88 }, { 64, 72 }), 781);
    EXPECT_EQ (ChordEngine::voiceLeadingCost ({ 42, 47, 88 }, { 29, 53 }), 236);
    EXPECT_EQ (ChordEngine::voiceLeadingCost ({ 38, 41, 83 }, { 32, 40 }), 31);
    EXPECT_EQ (ChordEngine::voiceLeadingCost ({ 38, 41, 83 }, { 44, 52 }), 180);
}

TEST (VoiceLeadingCost, WeighsMotionSpacingAndSpread)
{
    struct Case { const char* name; Ints previous; Ints candidate; int expected; };
    // Note order does not matter ("same chord" costs 0), and empty input costs 0. The same
    // two-note cluster costs 35 at 40 41 but 20 at 52 53, so low close spacing is penalised.
    // Keeping 48 70 in place still costs 32 because of the wide gap alone.
    const Case cases[] {
        { "small steps", { 60, 64, 67 }, { 59, 62, 67 }, 4 },
        { "all voices down a fourth", { 60, 64, 67 }, { 55, 59, 62 }, 39 },
        { "same chord", { 60, 64, 67 }, { 67, 60, 64 }, 0 },
        { "extra voice", { 60, 64, 67 }, { 60, 64, 67, 70 }, 10 },
        { "fewer voices, big bass leap", { 48, 60, 64, 67 }, { 60, 64 }, 153 },
        { "empty previous", {}, { 60, 64, 67 }, 30 },
        { "low cluster", {}, { 40, 41 }, 35 },
        { "cluster from 48 up is free", {}, { 52, 53 }, 20 },
        { "wide gap", { 48, 70 }, { 48, 70 }, 32 },
        { "far-flung notes", {}, { 40, 60, 80 }, 318 },
        { "moderately spread notes", {}, { 45, 60, 73 }, 134 },
        { "nothing at all", {}, {}, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ChordEngine::voiceLeadingCost (c.previous, c.candidate), c.expected) << c.name;
}

TEST (VoiceLeadingCost, InversionCandidatesRotateTheLowestNoteUp)
{
    // Input is sorted first, then each further candidate moves the current lowest note up an
    // octave, giving one candidate per note. An empty chord yields one empty candidate, and
    // firstInversionVoicing matches the second candidate.
    EXPECT_EQ (ChordEngine::inversionCandidates ({ 64, 60, 67 }),
               (std::vector<Ints> { { 60, 64, 67 }, { 64, 67, 72 }, { 67, 72, 76 } }));
    EXPECT_EQ (ChordEngine::inversionCandidates ({ 60 }), (std::vector<Ints> { { 60 } }));
    EXPECT_EQ (ChordEngine::inversionCandidates ({}), (std::vector<Ints> { {} }));
    EXPECT_EQ (ChordEngine::firstInversionVoicing ({ 67, 60, 64 }), (Ints { 64, 67, 72 }));
}
