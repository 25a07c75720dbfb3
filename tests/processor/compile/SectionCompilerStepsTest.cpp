/*
 * Checks the separate steps of SectionCompiler on hand-built notes: octave and pitch-class
 * helpers, lowering of colour sevenths, bass placement, merging colour tones into the body, the
 * halo guide tone, and the note lists for each layer mode. Each case is a worked example whose
 * name states the rule it pins down. The last test builds the lists once and checks that
 * noteEventsForLayerMode, layerNoteEvents and previewNotePairs agree with them.
 */
#include "processor/compile/SectionBank.h"
#include "processor/compile/SectionCompiler.h"

#include <gtest/gtest.h>

using namespace SectionCompiler;

namespace
{
    // A valid chord whose plain and voiced notes are the same list, so a step sees the same notes
    // whichever list it reads.
    ChordEvent chordEvent (const char* root, Notes voiced)
    {
        ChordEvent e;
        e.symbol = root;
        e.root = root;
        e.valid = true;
        e.notes = voiced;
        e.voicedNotes = voiced;
        return e;
    }
}

TEST (SectionCompilerSteps, OctaveAndPitchClassHelpers)
{
    struct Case
    {
        const char* name;
        Notes actual, expected;
    };
    // addBassOctave adds the lowest note minus 12 and sorts ({55, 48} gains 36), but only while
    // that stays at 0 or above. removeAddedBassOctave drops the lowest note when the next one is
    // exactly 12 above it. Offsets shift every note by 12 per octave, clamp to [0, 127] and keep
    // the order (120 + 12 becomes 127). replaceByPitchClass swaps in each reference note for the
    // first note of its class and sorts (64 becomes 52, 67 becomes 79), except that an empty
    // reference returns the input untouched.
    const Case cases[] {
        { "bass octave added", addBassOctave ({ 55, 48 }, true), { 36, 48, 55 } },
        { "bass octave down to 0", addBassOctave ({ 12 }, true), { 0, 12 } },
        { "no bass octave below 12", addBassOctave ({ 11 }, true), { 11 } },
        { "bass octave off", addBassOctave ({ 48 }, false), { 48 } },
        { "bass octave of nothing", addBassOctave ({}, true), {} },
        { "added octave removed", removeAddedBassOctave ({ 48, 36 }, true), { 48 } },
        { "added octave kept when off", removeAddedBassOctave ({ 36, 48 }, false), { 36, 48 } },
        { "not an octave apart", removeAddedBassOctave ({ 36, 47 }, true), { 36, 47 } },
        { "single note", removeAddedBassOctave ({ 36 }, true), { 36 } },
        { "offset up, clamped, not sorted", applyOctaveOffset ({ 127, 60, 120 }, 1), { 127, 72, 127 } },
        { "offset down, clamped", applyOctaveOffset ({ 5, 60 }, -1), { 0, 48 } },
        { "no offset", applyOctaveOffset ({ 67, 60 }, 0), { 67, 60 } },
        { "offset removed", removeOctaveOffset ({ 72, 127 }, 1), { 60, 115 } },
        { "offset removed, clamped", removeOctaveOffset ({ 10 }, 2), { 0 } },
        { "replaced by class", replaceByPitchClass ({ 60, 64, 67 }, { 52, 79 }), { 52, 60, 79 } },
        { "no class in common", replaceByPitchClass ({ 67, 60, 64 }, { 61 }), { 60, 64, 67 } },
        { "empty reference leaves notes as they are", replaceByPitchClass ({ 67, 60 }, {}), { 67, 60 } },
        { "only the first note of a class", replaceByPitchClass ({ 48, 60 }, { 72 }), { 60, 72 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.name;
}

TEST (SectionCompilerSteps, LowerColorSeventhsMeasuresFromTheRoot)
{
    struct Case
    {
        const char* name;
        Notes colours, intervals;
        int rootClass, low, width;
        Notes expected;
    };
    // A colour note 10 semitones above rootClass is a seventh; it drops 12 when the result stays
    // in [low, low + width) or when low is -1. For Eb, 61 mod 12 is 1, and 1 - 3 wraps to 10. C7's
    // 58 would reach 46, below 48, so it stays. A higher colour tone blocks the drop, and
    // rootClass -1 only sorts and removes duplicates.
    const Case cases[] {
        // D7's seventh C (60) is 10 above D: lowered to 48, inside [48, 72).
        { "D7 seventh lowered", { 60 }, { 10 }, 2, 48, 24, { 48 } },
        // Eb7's seventh Db (61): an absolute reading would never see a seventh class here.
        { "Eb7 seventh lowered", { 61 }, { 10 }, 3, 48, 24, { 49 } },
        { "C7 seventh would leave the window", { 58 }, { 10 }, 0, 48, 24, { 58 } },
        { "no window: always lowered", { 58 }, { 10 }, 0, -1, 24, { 46 } },
        { "an extension above stops it", { 62, 58 }, { 10, 14 }, 0, -1, 24, { 58, 62 } },
        { "no seventh", { 62 }, { 14 }, 0, -1, 24, { 62 } },
        { "unreadable root only normalises", { 62, 58, 58 }, { 10 }, -1, -1, 24, { 58, 62 } },
        { "not below 0", { 10 }, { 10 }, 0, -1, 24, { 10 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (lowerColorSevenths (c.colours, c.intervals, c.rootClass, c.low, c.width), c.expected) << c.name;
}

TEST (SectionCompilerSteps, PlaceBassLine)
{
    struct Case
    {
        const char* name;
        Notes notes, previous;
        int target, anchor;
        Notes expected;
    };
    // The second list is the previous chord's bass; with none, and target and anchor at -1, the
    // notes stay where they are. Otherwise the line moves by whole octaves, so {48, 55} rises to
    // {60, 67} after a bass of 60.
    const Case cases[] {
        { "no neighbour: stays", { 48, 55 }, {}, -1, -1, { 48, 55 } },
        // Up an octave: 42 + 7 + 6.3 + 5.5 + 0.5 = 61.3 against 17 + 15 + 4.5 + 35 = 71.5 where it is.
        { "follows the previous bass up", { 48, 55 }, { 60 }, -1, -1, { 60, 67 } },
        { "anchored to the octave of the anchor", { 40, 47 }, { 72 }, 40, 48, { 52, 59 } },
        { "empty", {}, { 60 }, 48, 48, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (placeBassLine (c.notes, c.previous, c.target, c.anchor), c.expected) << c.name;
}

TEST (SectionCompilerSteps, MergeColorTonesIntoBody)
{
    struct Case
    {
        const char* name;
        Notes body, colours, expected;
    };
    // Each colour tone is tried in several octaves and the cheapest is kept, even when every
    // choice is crowded. A tone whose pitch class is already present is dropped, an empty body
    // takes the tones unchanged, and 200 is clamped to 127.
    const Case cases[] {
        { "seventh where it is", { 60, 64, 67 }, { 71 }, { 60, 64, 67, 71 } },
        // 62 would crowd 64 (12); 74 above costs 9; the second 74 finds its class already there.
        { "ninth an octave up", { 60, 64, 67 }, { 62, 74 }, { 60, 64, 67, 74 } },
        { "every placement crowded: the cheapest anyway", { 53, 65, 77, 89, 101 }, { 66 }, { 53, 65, 66, 77, 89, 101 } },
        { "empty body takes the note as it is", {}, { 62, 71 }, { 62, 71 } },
        { "no placement in range: clamped", { 60 }, { 200 }, { 60, 127 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (mergeColorTonesIntoBody (c.body, c.colours), c.expected) << c.name;
}

TEST (SectionCompilerSteps, HaloGuideTone)
{
    // Cmaj7 with its seventh as colour (59): the third comes first, at 64 (cost 6.25).
    EXPECT_EQ (chooseHaloGuideTone (chordEvent ("C", { 60, 64, 67, 71 }), { 59 }, { 59 }, { 11 }), 64);
    // Cadd9 (colour 62, an extension without a seventh): the fifth comes first, below the colour note at 55.
    EXPECT_EQ (chooseHaloGuideTone (chordEvent ("C", { 60, 62, 64, 67 }), { 62 }, { 62 }, { 14 }), 55);
    // D7 (colour 48 after lowering): the third F# lies above the colour note at 54 (cost 0.25 + 6 + 1.5).
    EXPECT_EQ (chooseHaloGuideTone (chordEvent ("D", { 62, 66, 69, 72 }), { 48 }, { 48 }, { 10 }), 54);

    // The result is -1 when the interval list is empty, when the third list is empty, or when the
    // chord is not valid.
    EXPECT_EQ (chooseHaloGuideTone (chordEvent ("C", { 60, 64, 67 }), { 62 }, { 62 }, {}), -1);   // no rank
    EXPECT_EQ (chooseHaloGuideTone (chordEvent ("C", { 60, 64, 67, 71 }), { 59 }, {}, { 11 }), -1);
    auto rest = chordEvent ("C", { 60, 64, 67, 71 });
    rest.valid = false;
    EXPECT_EQ (chooseHaloGuideTone (rest, { 59 }, { 59 }, { 11 }), -1);
}

TEST (SectionCompilerSteps, LayerModeListsOrTheTiesOfSharedNotes)
{
    SectionMode::SectionData section;
    section.arrangeBassLegato = false;
    section.arrangeBodyLegato = false;
    section.arrangeShimmerLegato = true;

    CompiledChord chord;
    chord.bassNotes = { 48 };
    chord.bodyNotes = { 60, 64, 67 };
    chord.shimmerNotes = { 67, 76 };
    buildLayerModeNoteLists (chord, section);

    // Every mode ends with each layer on its own channel (bass 2, body 3, shimmer 4) carrying that
    // layer's legato flag; modes 9 and -1 yield only these.
    const std::vector<NoteEvent> layerChannels { { 2, 48, false }, { 3, 60, false }, { 3, 64, false }, { 3, 67, false },
                                                 { 4, 67, true }, { 4, 76, true } };
    const auto withChannelOne = [&] (std::vector<NoteEvent> first)
    {
        first.insert (first.end(), layerChannels.begin(), layerChannels.end());
        return first;
    };

    // 67 is in body (not legato) and shimmer (legato): once on channel 1, tied.
    const std::vector<std::vector<NoteEvent>> expected {
        withChannelOne ({ { 1, 48, false }, { 1, 60, false }, { 1, 64, false }, { 1, 67, true }, { 1, 76, true } }),
        withChannelOne ({ { 1, 48, false } }),
        withChannelOne ({ { 1, 60, false }, { 1, 64, false }, { 1, 67, false } }),
        withChannelOne ({ { 1, 67, true }, { 1, 76, true } }),
        withChannelOne ({ { 1, 48, false }, { 1, 60, false }, { 1, 64, false }, { 1, 67, false } }),
        withChannelOne ({ { 1, 48, false }, { 1, 67, true }, { 1, 76, true } }),
        withChannelOne ({ { 1, 60, false }, { 1, 64, false }, { 1, 67, true }, { 1, 76, true } }),
    };
    // Mode 0 puts all layers on channel 1, modes 1 to 3 one layer each, and modes 4 to 6 the pairs
    // bass+body, bass+shimmer and body+shimmer. A shared note is tied if any of its layers in that
    // mode is legato, so 67 is untied in mode 4.
    for (int mode = 0; mode < compiledLayerModeCount; ++mode)
    {
        EXPECT_EQ (chord.layerModeEvents[(size_t) mode], expected[(size_t) mode]) << mode;
        EXPECT_EQ (noteEventsForLayerMode (chord, mode, section), expected[(size_t) mode]) << mode;
    }
    EXPECT_EQ (noteEventsForLayerMode (chord, 9, section), layerChannels);
    EXPECT_EQ (noteEventsForLayerMode (chord, -1, section), layerChannels);

    // Layer 1 is bass on channel 2 and layer 3 is shimmer on channel 4; layers 0 and 4 give empty
    // lists.
    EXPECT_EQ (layerNoteEvents (chord, 3, section), (std::vector<NoteEvent> { { 4, 67, true }, { 4, 76, true } }));
    EXPECT_EQ (layerNoteEvents (chord, 1, section), (std::vector<NoteEvent> { { 2, 48, false } }));
    EXPECT_TRUE (layerNoteEvents (chord, 0, section).empty());
    EXPECT_TRUE (layerNoteEvents (chord, 4, section).empty());

    // The preview lists the shared note twice on channel 1 and keeps layer order.
    using Pairs = std::vector<std::pair<int, int>>;
    // Preview pairs keep only channel and note, so legato flags drop out; mode 5 puts bass and
    // shimmer on channel 1, and mode 7 leaves only the layer channels.
    EXPECT_EQ (previewNotePairs (chord, 0), (Pairs { { 1, 48 }, { 1, 60 }, { 1, 64 }, { 1, 67 }, { 1, 67 }, { 1, 76 },
                                                     { 2, 48 }, { 3, 60 }, { 3, 64 }, { 3, 67 }, { 4, 67 }, { 4, 76 } }));
    EXPECT_EQ (previewNotePairs (chord, 5), (Pairs { { 1, 48 }, { 1, 67 }, { 1, 76 },
                                                     { 2, 48 }, { 3, 60 }, { 3, 64 }, { 3, 67 }, { 4, 67 }, { 4, 76 } }));
    EXPECT_EQ (previewNotePairs (chord, 7), (Pairs { { 2, 48 }, { 3, 60 }, { 3, 64 }, { 3, 67 }, { 4, 67 }, { 4, 76 } }));

    // Notes an offset clamped together appear once per channel.
    CompiledChord clamped;
    clamped.bassNotes = { 127, 127 };
    EXPECT_EQ (layerNoteEvents (clamped, 1, section), (std::vector<NoteEvent> { { 2, 127, false } }));
}
