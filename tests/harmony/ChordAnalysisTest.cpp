/*
 * Checks ChordEngine::analyseChord, which turns a ChordEvent into a ChordAnalysis. The analysis
 * sorts the chord's intervals into core, guide and colour tones and extensions, and holds the
 * root's MIDI note, its pitch class and the fifth interval. Events are built by hand, with symbol
 * and root set separately, so the analysis is tested apart from symbol splitting and the two can
 * be made to disagree. expectInvalid fixes the one shape that any unusable event must produce: not
 * valid, fifth 7, and every tone list empty.
 */
#include "harmony/ChordEngine.h"

#include <gtest/gtest.h>

namespace
{
    using Ints = std::vector<int>;

    // The root is not derived from the symbol. That lets cases such as "Cmaj7" with root "C#m"
    // check that a bad root alone makes the analysis invalid.
    ChordEvent chord (const char* symbol, const char* root, const char* slash = "")
    {
        ChordEvent event;
        event.symbol = symbol;
        event.root = root;
        event.slashBass = slash;
        event.valid = true;
        return event;
    }

    // A fifth of 7 is expected even when invalid, so callers reading fifthInterval without
    // checking valid still get a perfect fifth.
    void expectInvalid (const ChordAnalysis& a, const juce::String& what)
    {
        EXPECT_FALSE (a.valid) << what;
        EXPECT_EQ (a.fifthInterval, 7) << what;
        EXPECT_TRUE (a.intervals.empty() && a.guideTones.empty() && a.coreTones.empty()
                     && a.colorTones.empty() && a.extensions.empty()) << what;
    }
}

TEST (ChordAnalysisTones, ClassifyEveryKindOfInterval)
{
    struct Case { const char* symbol; Ints core, guide, colour, extensions; int fifth; };
    // The last column is fifthInterval. It is 6 or 8 only where the core holds a diminished or
    // augmented fifth and no 7.
    const Case cases[] {
        { "C", { 0, 4, 7 }, { 4 }, {}, { 14, 21 }, 7 },
        { "Cmaj7", { 0, 4, 7 }, { 4, 11 }, { 11 }, { 11, 14, 21 }, 7 },
        { "C6", { 0, 4, 7, 9 }, { 4 }, {}, { 14 }, 7 },                           // a sixth is body
        { "C13", { 0, 4, 7 }, { 4, 10 }, { 10, 14, 21 }, { 10, 14, 21 }, 7 },
        { "Cdim7", { 0, 3, 6 }, { 3 }, { 21 }, { 14, 21 }, 6 },                  // the seventh counts as a thirteenth
        { "Csus2", { 0, 2, 7 }, {}, {}, { 21 }, 7 },                             // no implied ninth
        { "Cadd9", { 0, 4, 7 }, { 4 }, { 14 }, { 14, 21 }, 7 },
        { "Cadd2", { 0, 2, 4, 7 }, { 4 }, {}, { 21 }, 7 },                        // a low second is body
        { "C7b5", { 0, 4, 6 }, { 4, 10 }, { 10 }, { 10, 14, 21 }, 6 },
        { "Cm7b5", { 0, 3, 6 }, { 3, 10 }, { 10 }, { 10, 14, 21 }, 6 },
        { "C7#11", { 0, 4, 7 }, { 4, 10 }, { 10, 18 }, { 10, 14, 18, 21 }, 7 },  // a sharp eleven is raised
        { "Caug", { 0, 4, 8 }, { 4 }, {}, { 14, 21 }, 8 },
        { "C+", { 0, 4, 8 }, { 4 }, {}, { 14, 21 }, 8 },
        { "C7#5", { 0, 4, 8 }, { 4, 10 }, { 10 }, { 10, 14, 21 }, 8 },
        { "C7alt", { 0, 4 }, { 4, 10 }, { 10, 13, 20 }, { 10, 13, 14, 20, 21 }, 8 }, // a sharp five without "aug" is colour
        { "C7b13", { 0, 4, 7 }, { 4, 10 }, { 10, 20 }, { 10, 14, 20, 21 }, 7 },
        { "C7b9", { 0, 4, 7 }, { 4, 10 }, { 10, 13 }, { 10, 13, 14, 21 }, 7 },
        { "C7#9", { 0, 4, 7 }, { 4, 10, 15 }, { 10, 15 }, { 10, 14, 15, 21 }, 7 },
        { "Cm", { 0, 3, 7 }, { 3 }, {}, { 14, 21 }, 7 },
        { "Csus4", { 0, 5, 7 }, {}, {}, { 14, 21 }, 7 },
        { "Cadd4", { 0, 4, 5, 7 }, { 4 }, {}, { 21 }, 7 },
        { "C11", { 0, 4, 7 }, { 4, 10 }, { 10, 14, 17 }, { 10, 14, 17, 21 }, 7 },
        { "CmMaj7", { 0, 3, 7 }, { 3, 11 }, { 11 }, { 11, 14, 21 }, 7 },
        { "C6/9", { 0, 4, 7, 9 }, { 4 }, { 14 }, { 14 }, 7 },                    // "6/9" counts as an added tone
        { "C13sus4", { 0, 5, 7 }, { 10 }, { 10, 14, 21 }, { 10, 14, 21 }, 7 },
        { "C5", { 0, 7 }, {}, {}, { 14, 21 }, 7 },
        { "C1", { 0 }, {}, {}, { 14, 21 }, 7 },
    };

    for (const auto& c : cases)
    {
        // Octave 3 with includeColor false, so colour tones and extensions stay out of the core.
        const auto a = ChordEngine::analyseChord (chord (c.symbol, "C"), 3, false);
        ASSERT_TRUE (a.valid) << c.symbol;
        EXPECT_EQ (a.coreTones, c.core) << c.symbol;
        EXPECT_EQ (a.guideTones, c.guide) << c.symbol;
        EXPECT_EQ (a.colorTones, c.colour) << c.symbol;
        EXPECT_EQ (a.extensions, c.extensions) << c.symbol;
        EXPECT_EQ (a.fifthInterval, c.fifth) << c.symbol;
        // c.symbol + 1 skips the one-letter root, so the stored intervals must equal the table
        // entry for the suffix as written. For example, "Cmaj7" is looked up as "maj7".
        EXPECT_EQ (a.intervals, qualityIntervals (c.symbol + 1)) << c.symbol;
    }
}

// With includeColor true the colour tones and extensions join the core in ascending order. For
// Cmaj7, 11, 14 and 21 are added to 0 4 7. The colour list itself is unchanged by the flag, as the
// check below compares it with the false case.
TEST (ChordAnalysisTones, IncludeColorInCoreFoldsColourAndImpliedTensionsIntoTheBody)
{
    struct Case { const char* symbol; Ints core; };
    const Case cases[] {
        { "Cmaj7", { 0, 4, 7, 11, 14, 21 } },
        { "C6", { 0, 4, 7, 9, 14 } },
        { "Csus2", { 0, 2, 7, 21 } },
        { "C7#11", { 0, 4, 7, 10, 14, 18, 21 } },
    };

    for (const auto& c : cases)
    {
        const auto a = ChordEngine::analyseChord (chord (c.symbol, "C"), 3, true);
        EXPECT_EQ (a.coreTones, c.core) << c.symbol;
        EXPECT_EQ (a.colorTones, ChordEngine::analyseChord (chord (c.symbol, "C"), 3, false).colorTones) << c.symbol;
    }
}

TEST (ChordAnalysisTones, RootAndSlashBassSetRootNoteAndFifth)
{
    // rootNote follows noteNameToMidi. A at octave 3 is 69, bb at octave 2 is 58, and Cb at octave
    // 3 is 71, because Cb takes pitch class 11 in the same octave. Octave 8 gives 120 with no
    // upper limit.
    struct Case { ChordEvent event; int octave; int rootNote; int rootPitchClass; int fifth; };
    const Case cases[] {
        { chord ("Am7", "A"), 3, 69, 9, 7 },
        { chord ("bbm", "bb"), 2, 58, 10, 7 },
        { chord ("Cb", "Cb"), 3, 71, 11, 7 },
        { chord ("Cdim/Eb", "C", "Eb"), 3, 60, 0, 7 },   // a slash chord counts a perfect fifth
        { chord ("Cdim/A", "C"), 3, 60, 0, 7 },          // also when only the symbol carries the slash
        { chord ("Cdim", "C"), 8, 120, 0, 6 },           // no clamping at high octaves
    };

    for (const auto& c : cases)
    {
        const auto a = ChordEngine::analyseChord (c.event, c.octave, false);
        ASSERT_TRUE (a.valid) << c.event.symbol;
        EXPECT_EQ (a.rootNote, c.rootNote) << c.event.symbol;
        EXPECT_EQ (a.rootPitchClass, c.rootPitchClass) << c.event.symbol;
        EXPECT_EQ (a.fifthInterval, c.fifth) << c.event.symbol;
    }
}

TEST (ChordAnalysisTones, UnreadableEventsGiveTheInvalidAnalysis)
{
    // The rest never has valid set, so it keeps the ChordEvent default.
    ChordEvent rest;
    rest.symbol = "R";
    rest.root = "C";

    auto notValid = chord ("C", "C");
    notValid.valid = false;

    // The cases are a rest, a cleared flag, an unknown quality, an empty root, roots that are not
    // note names, and a quality with a leading space that the table does not hold.
    const ChordEvent cases[] {
        rest,
        notValid,
        chord ("Cxyz", "C"),
        chord ("Cmaj7", ""),
        chord ("Hmaj7", "H"),       // hand-built root that is not a note name: no error escapes
        chord ("Cmaj7", "C#m"),
        chord ("C major", "C"),
    };

    for (const auto& event : cases)
        expectInvalid (ChordEngine::analyseChord (event, 3, true), event.symbol + "/" + event.root);
}
