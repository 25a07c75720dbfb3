/*
 * Tests ChordEngine::layerNotes, which splits a voiced ChordEvent into bass, body and shimmer
 * layers under five options, together with the colour-tone helpers colorToneIntervals and
 * colorTonePitches. voiced builds events by hand, with splitChordSymbol supplying the root and
 * slash bass, so the layers are checked against fixed voicings rather than a voicing search. layer
 * passes an Options in layerNotes' argument order, at octave 3 by default, where C is 60.
 */
#include "harmony/ChordEngine.h"

#include <gtest/gtest.h>

namespace
{
    using Ints = std::vector<int>;

    ChordEvent voiced (const char* symbol, Ints notes, const char* slash = "")
    {
        const auto parts = ChordEngine::splitChordSymbol (symbol);
        ChordEvent event;
        event.symbol = symbol;
        event.root = parts.root;
        event.slashBass = *slash != 0 ? juce::String (slash) : parts.slashBass;
        event.voicedNotes = notes;
        event.notes = notes;
        // voicedNotes and notes get the same list, and valid is set, so layerNotes treats the
        // event as playable.
        event.valid = true;
        return event;
    }

    struct Options
    {
        // These defaults are what the {} in several cases supplies: root and fifth kept,
        // everything else off.
        bool addFifth = false, keepRoot = true, keepFifth = true, colorMode = false, includeColor = false;
    };

    Ints layer (const ChordEvent& event, int role, Options o = {}, int octave = 3)
    {
        return ChordEngine::layerNotes (event, role, octave, o.addFifth, o.keepRoot, o.keepFifth, o.colorMode, o.includeColor);
    }

    Options with (bool addFifth, bool keepRoot, bool keepFifth, bool colorMode, bool includeColor)
    {
        return { addFifth, keepRoot, keepFifth, colorMode, includeColor };
    }
}

TEST (LayerNotes, BassIsTheRootOrSlashBassWithAnOptionalFifth)
{
    struct Case { ChordEvent event; bool addFifth; Ints expected; };
    // The bass note is the root or slash pitch class at octave 3, whatever the voicing holds: E
    // gives 64 and its fifth 71. The fifth follows the quality: 66 for dim and 68 for aug.
    const Case cases[] {
        { voiced ("C", { 60, 64, 67 }), false, { 60 } },
        { voiced ("C", { 60, 64, 67 }), true, { 60, 67 } },
        { voiced ("C/E", { 60, 64, 67 }), false, { 64 } },
        { voiced ("C/E", { 60, 64, 67 }), true, { 64, 71 } },       // a fifth above the slash bass
        { voiced ("Cdim", { 60, 63, 66 }), true, { 60, 66 } },
        { voiced ("Caug", { 60, 64, 68 }), true, { 60, 68 } },
        { voiced ("Cxyz", { 60, 63, 66 }), true, { 60, 66 } },      // unknown quality: fifth from the voicing
        { voiced ("C/G7", { 60, 64, 67 }), true, {} },              // a slash text that is not a note
        { voiced ("Am7", { 57, 60, 64, 67 }), false, { 69 } },      // the root at the octave, not the bass pass's note
    };

    for (const auto& c : cases)
        EXPECT_EQ (layer (c.event, LayerRole::Bass, with (c.addFifth, true, true, false, false)), c.expected)
            << c.event.symbol;
}

TEST (LayerNotes, BodyKeepsCoreTonesAsVoiced)
{
    const auto maj7 = voiced ("Cmaj7", { 60, 64, 67, 71 });

    struct Case { const char* name; ChordEvent event; Options options; Ints expected; };
    // The third always stays, as the "neither" case keeps 64, and the seventh 71 comes back only
    // with the last option, includeColor. Cxyz gives no body at all, unlike the bass role, which
    // takes its fifth from the voicing.
    const Case cases[] {
        { "root and fifth", maj7, with (false, true, true, false, false), { 60, 64, 67 } },
        { "no root", maj7, with (false, false, true, false, false), { 64, 67 } },
        { "no fifth", maj7, with (false, true, false, false, false), { 60, 64 } },
        { "neither", maj7, with (false, false, false, false, false), { 64 } },
        { "with colour", maj7, with (false, true, true, false, true), { 60, 64, 67, 71 } },
        { "sixth is body", voiced ("C6", { 60, 64, 67, 69 }), {}, { 60, 64, 67, 69 } },
        { "diminished fifth is the fifth", voiced ("Cdim", { 60, 63, 66 }), with (false, true, false, false, false), { 60, 63 } },
        { "augmented fifth is the fifth", voiced ("Caug", { 60, 64, 68 }), with (false, true, false, false, false), { 60, 64 } },
        { "slash chord keeps a perfect fifth", voiced ("Cdim/Eb", { 60, 63, 66 }), with (false, true, false, false, false), { 60, 63, 66 } },
        { "octaves of a tone", voiced ("C", { 48, 60, 64, 76 }), {}, { 48, 60, 64, 76 } },
        { "unknown quality", voiced ("Cxyz", { 60, 63, 66 }), {}, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (layer (c.event, LayerRole::Body, c.options), c.expected) << c.name;
}

TEST (LayerNotes, ShimmerIsTheTopNoteOrTheColourTones)
{
    struct Case { const char* name; ChordEvent event; bool colorMode; Ints expected; };
    // Without colorMode the shimmer is the highest voiced note. With it, the shimmer is the colour
    // tones found in the voicing, or, when there are none, the ninth above the root at octave 3,
    // which is 62 for C.
    const Case cases[] {
        { "top note", voiced ("G7", { 55, 59, 62, 65 }), false, { 65 } },
        { "colour of a seventh chord", voiced ("Cmaj7", { 60, 64, 67, 71 }), true, { 71 } },
        { "no colour in the voicing: the ninth", voiced ("C", { 60, 64, 67 }), true, { 62 } },
        { "implied tensions count", voiced ("C", { 60, 62, 64, 69 }), true, { 62, 69 } },
        { "no voicing", voiced ("C", {}), false, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (layer (c.event, LayerRole::Shimmer, with (false, true, true, c.colorMode, false)), c.expected) << c.name;
}

TEST (LayerNotes, OnlyPlayableChordsAndKnownRolesGiveNotes)
{
    // The rest keeps a full voicing, so valid = false alone must leave it silent.
    auto rest = voiced ("C", { 60, 64, 67 });
    rest.symbol = "R";
    rest.valid = false;

    ChordEngine engine;
    const auto unreadable = engine.parseProgression ("Cxyz", 3, VoicingStyle::Smooth, "1", 1).front();
    const auto c = voiced ("C", { 60, 64, 67 });

    for (int role : { 0, 1, 2, 3, 4, -1 })
    {
        EXPECT_TRUE (layer (rest, role, with (true, true, true, true, true)).empty()) << role;
        EXPECT_TRUE (layer (unreadable, role, with (true, true, true, true, true)).empty()) << role;
        // For a playable chord, roles 1 to 3 give notes, and 0, 4 and -1 give none.
        EXPECT_EQ (layer (c, role).empty(), role < 1 || role > 3) << role;
    }
}

TEST (LayerNotes, DropNotesOutsideTheMidiRange)
{
    const auto c13 = voiced ("C13", { 120, 124, 127, 130, 134, 141 });

    // At octave 8 notes above 127 are dropped rather than moved: the body keeps 120, 124 and 127
    // even with includeColor on, and the shimmer's top note 141 leaves it empty. The G bass is 127
    // with its fifth 134 dropped, and the B at 131 has no bass at all.
    EXPECT_EQ (layer (c13, LayerRole::Body, with (false, true, true, false, true), 8), (Ints { 120, 124, 127 }));
    EXPECT_EQ (layer (c13, LayerRole::Shimmer, {}, 8), Ints {});
    EXPECT_EQ (layer (voiced ("G", { 127, 131, 134 }), LayerRole::Bass, with (true, true, true, false, false), 8), (Ints { 127 }));
    EXPECT_EQ (layer (voiced ("B", { 131, 135, 138 }), LayerRole::Bass, with (true, true, true, false, false), 8), Ints {});
}

TEST (LayerNotes, ColourTonesAsIntervalsAndPitches)
{
    struct Case { const char* symbol; int octave; Ints intervals; Ints pitches; };
    const Case cases[] {
        { "Cmaj9", 3, { 11, 14 }, { 71, 74 } },
        { "C6/9", 3, { 14 }, { 74 } },
        { "C", 3, {}, {} },
        { "C7#11", 3, { 10, 18 }, { 70, 78 } },
        { "G13", 8, { 10, 14, 21 }, {} },          // 137, 141 and 148 are beyond MIDI
        { "C13", 7, { 10, 14, 21 }, { 118, 122 } },  // 129 is beyond MIDI
    };

    for (const auto& c : cases)
    {
        // Each event holds only the note 60, so colour tones come from the symbol, not the
        // voicing. Intervals ignore the octave. Pitches add them to the root at that octave, where
        // C is 12 × (octave + 2), and drop anything over 127: C at octave 7 is 108, so 118 and 122
        // stay and 129 goes.
        const auto event = voiced (c.symbol, { 60 });
        EXPECT_EQ (ChordEngine::colorToneIntervals (event, c.octave), c.intervals) << c.symbol;
        EXPECT_EQ (ChordEngine::colorTonePitches (event, c.octave), c.pitches) << c.symbol;
    }

    auto rest = voiced ("R", {});
    rest.valid = false;
    // A rest has no colour tones in either form.
    EXPECT_TRUE (ChordEngine::colorToneIntervals (rest, 3).empty());
    EXPECT_TRUE (ChordEngine::colorTonePitches (rest, 3).empty());
}
