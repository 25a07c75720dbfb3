/*
 * Checks how ChordEngine picks bass notes. It covers the window of MIDI notes allowed for an
 * octave, the candidate notes a root name has inside that window, and the choice of one candidate
 * from the motion setting, the previous bass note and the notes already voiced. It also covers the
 * rule that makes a repeated slash bass cost more each time. The helper chord builds a valid
 * ChordEvent by hand, so chooseBassNote can be called without parsing. The helper bassLine runs a
 * whole progression through parseProgression, so repeat counting and rest handling are checked end
 * to end.
 */
#include "harmony/ChordEngine.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
    using Ints = std::vector<int>;

    // Builds the symbol from the root, adding "/" and the bass only when slash is not empty. For
    // example, chord ("C", "E") gives "C/E" and chord ("C") gives "C". valid is set so the event
    // is not treated as a rest.
    ChordEvent chord (const char* root, const char* slash = "")
    {
        ChordEvent event;
        event.symbol = juce::String (root) + (*slash != 0 ? "/" + juce::String (slash) : juce::String());
        event.root = root;
        event.slashBass = slash;
        event.valid = true;
        return event;
    }

    // Turns a missing bass note into -1, so expected vectors can mark events that get no bass in
    // the same list as real notes.
    Ints bassLine (const juce::String& text, int motion, int octave = 3)
    {
        ChordEngine engine;
        Ints notes;

        for (const auto& e : engine.parseProgression (text, octave, VoicingStyle::None, "1", motion))
            notes.push_back (e.bassNote.value_or (-1));

        return notes;
    }
}

TEST (BassWindow, SitsBelowTheChordsForEveryOctave)
{
    // The rows show the window's shape. Octave 3 gives 36 to 56, twenty semitones. Octaves 0 and
    // -1 both give 12 to 32. From octave 9 upward the window stays at 108 to 127.
    struct Case { int octave; int low, high; const char* name; Ints candidates; };
    const Case cases[] {
        { 3, 36, 56, "C", { 36, 48 } },
        { 3, 36, 56, "A", { 45 } },
        { 3, 36, 56, "G", { 43, 55 } },
        { 3, 36, 56, "Ab", { 44, 56 } },
        { 0, 12, 32, "C", { 12, 24 } },
        { 0, 12, 32, "B", { 23 } },
        { -1, 12, 32, "F#", { 18, 30 } },
        { 8, 96, 116, "C", { 96 } },        // the lowest octaves searched stop at 107
        { 8, 96, 116, "B", { 107 } },
        { 9, 108, 127, "C", {} },           // out of reach: no bass note at all
        { 12, 108, 127, "G", {} },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (ChordEngine::bassWindowLow (c.octave), c.low) << c.octave;
        EXPECT_EQ (ChordEngine::bassWindowHigh (c.octave), c.high) << c.octave;
        EXPECT_EQ (ChordEngine::bassCandidates (c.name, c.octave), c.candidates) << c.name << " " << c.octave;
    }

    // A name with a suffix is not a bare note, so bassCandidates throws instead of returning an
    // empty list.
    EXPECT_THROW (ChordEngine::bassCandidates ("G7", 3), std::runtime_error);
}

TEST (BassLine, FirstChordAimsAnOctaveBelowTheRoot)
{
    // With no previous note, the wanted note lies an octave below the root at octave 3. For
    // example, C is 60, so 48. For A, 69 - 12 = 57 is above the window's top of 56, which leaves
    // 45 as the only candidate.
    struct Case { const char* text; int bass; };
    const Case cases[] {
        { "C", 48 }, { "A", 45 }, { "Bb", 46 }, { "C/E", 52 }, { "Am/C", 48 },
        { "G", 43 },    // 55 would double the voiced G (55 59 62)
    };

    for (const auto& c : cases)
        EXPECT_EQ (bassLine (c.text, BassMotion::Balanced), (Ints { c.bass })) << c.text;

    // At octave 9 there are no candidates at all, so each event gets -1 and the parse still
    // completes.
    EXPECT_EQ (bassLine ("C G", BassMotion::Balanced, 9), (Ints { -1, -1 }));
}

TEST (BassLine, MotionsChooseAmongOctavesFromThePreviousNote)
{
    // Motion 5 names no motion, yet its costs match Balanced, here and in the slash-bass cases
    // below.
    struct Case { const char* root; int previous; int motion; int expected; };
    const Case cases[] {
        { "G", 48, BassMotion::Strict, 43 },
        { "G", 48, BassMotion::Balanced, 43 },   // 13 against 21
        { "G", 48, BassMotion::Moving, 43 },     // 9 against 18
        { "C", 48, BassMotion::Balanced, 48 },   // 12 against 36
        { "C", 48, BassMotion::Moving, 48 },     // 18 against 36
        { "C", 48, 5, 48 },                      // other indexes: 12 against 36
        { "C", 42, BassMotion::Strict, 36 },     // equal distance: the lower note
        { "C", 42, BassMotion::Balanced, 36 },
        { "C", 42, BassMotion::Moving, 36 },
        { "D", 43, BassMotion::Strict, 38 },
        { "D", 56, BassMotion::Balanced, 50 },
        { "E", 56, BassMotion::Moving, 52 },
        { "E", 25, BassMotion::Balanced, 40 },   // a far leap: 5d - 24 favours the nearer note
    };

    // An empty voiced list keeps the doubling rule out of these cases, so only the motion costs
    // decide.
    for (const auto& c : cases)
        EXPECT_EQ (ChordEngine::chooseBassNote (chord (c.root), 3, c.motion, c.previous, {}), c.expected)
            << c.root << " after " << c.previous << " motion " << c.motion;
}

TEST (BassLine, AvoidsDoublingAVoicedNoteWhenALowerOctaveIsFree)
{
    // Strict motion is used so that the doubling rule alone explains each result. With no voicing,
    // G would take 55.
    struct Case { const char* root; std::optional<int> previous; Ints voiced; int expected; };
    const Case cases[] {
        { "G", std::nullopt, { 55, 59, 62 }, 43 },
        { "G", std::nullopt, { 43, 55 }, 55 },     // no free lower candidate: stays
        { "C", std::nullopt, { 48 }, 36 },
        { "C", 36, { 36, 40 }, 36 },               // already the lowest candidate
        { "C", std::nullopt, { 60, 64, 67 }, 48 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ChordEngine::chooseBassNote (chord (c.root), 3, BassMotion::Strict, c.previous, c.voiced), c.expected)
            << c.root;
}

TEST (BassLine, RefusesEventsItCannotPlay)
{
    auto rest = chord ("C");
    rest.valid = false;

    // The six calls return no note in six ways: an invalid event, an empty root, a root that is
    // not a note name, an octave with no candidates, an empty candidate list given to
    // nearestCandidate, and an empty list given to chooseSlashBassNote.
    EXPECT_FALSE (ChordEngine::chooseBassNote (rest, 3, 1, 48, {}).has_value());
    EXPECT_FALSE (ChordEngine::chooseBassNote (chord (""), 3, 1, 48, {}).has_value());
    EXPECT_FALSE (ChordEngine::chooseBassNote (chord ("H"), 3, 1, 48, {}).has_value());
    EXPECT_FALSE (ChordEngine::chooseBassNote (chord ("C"), 9, 1, std::nullopt, {}).has_value());
    EXPECT_FALSE (nearestCandidate ({}, 40).has_value());
    EXPECT_FALSE (chooseSlashBassNote ({}, 40, 40, 1, 0).has_value());

    // A hand-built slash chord whose bass is not a note gets no bass note instead of an error.
    std::vector<ChordEvent> events { chord ("C", "G7") };
    events[0].voicedNotes = { 60, 64, 67 };
    // assignBassNotes fills bassNote in place in the vector it is given.
    ChordEngine::assignBassNotes (events, 3, BassMotion::Balanced);
    EXPECT_FALSE (events[0].bassNote.has_value());
}

TEST (SlashBass, RepeatingTheSameNoteCostsMoreEachTime)
{
    // C/C against a previous 48: 48 costs 12 or 18 per repeat, 36 costs 36 throughout.
    struct Case { int motion; int repeatCount; int expected; };
    // Balanced and motion 5 keep 48 for two repeats. Moving leaves it after one. Strict never
    // leaves it. On these numbers the Balanced cost of 48 is 12 at repeat 0, 24 at repeat 1 and 36
    // at repeat 2, where it ties with 36 and the lower note wins.
    const Case cases[] {
        { BassMotion::Strict, 0, 48 }, { BassMotion::Strict, 5, 48 },
        { BassMotion::Balanced, 0, 48 }, { BassMotion::Balanced, 1, 48 },
        { BassMotion::Balanced, 2, 36 },      // 36 against 36: the lower note
        { BassMotion::Balanced, 3, 36 },
        { BassMotion::Moving, 0, 48 }, { BassMotion::Moving, 1, 36 },
        { 5, 1, 48 }, { 5, 2, 36 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (chooseSlashBassNote ({ 36, 48 }, 48, 48, c.motion, c.repeatCount), c.expected)
            << "motion " << c.motion << " repeat " << c.repeatCount;

    // With no previous note and 40 as the second argument, 36 is 4 away and 48 is 8 away, so 36 is
    // chosen.
    EXPECT_EQ (chooseSlashBassNote ({ 36, 48 }, 40, std::nullopt, BassMotion::Moving, 0), 36);
    // 42 lies 6 from each candidate, and the lower one is returned even though 48 is the previous
    // note.
    EXPECT_EQ (chooseSlashBassNote ({ 36, 48 }, 42, 48, BassMotion::Strict, 0), 36);
}

TEST (SlashBass, BassPassCountsRepeatsAlongTheProgression)
{
    struct Case { int motion; Ints expected; };
    // The first event has no previous note. From the second on, each C/C repeats 48, so under
    // Balanced the fourth event reaches repeat count 2 and drops to 36. Under Moving the drop
    // happens on the third event, and the fourth then stays on 36.
    const Case cases[] {
        { BassMotion::Strict, { 48, 48, 48, 48 } },
        { BassMotion::Balanced, { 48, 48, 48, 36 } },
        { BassMotion::Moving, { 48, 48, 36, 36 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (bassLine ("C/C C/C C/C C/C", c.motion), c.expected) << c.motion;

    // Unreadable tokens and rests between them neither reset nor count.
    EXPECT_EQ (bassLine ("C/C C/C R Cxyz C/C C/C", BassMotion::Balanced), (Ints { 48, 48, -1, -1, 48, 36 }));
}
