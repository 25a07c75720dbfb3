/*
 * Drives ChordPlayback one block at a time through a small Player and compares the MIDI it writes
 * with note lists built by PlaybackTestSupport. A Player keeps one ChordPlayback and one buffer
 * across calls, so each test walks the sounding-note state forward. The tests cover chord
 * boundaries, gaps, a section shorter than a block, recompiled snapshots, layer-mode changes, the
 * 256-pair cap, and releasing or forgetting notes. Chord events are {channel, note, tied}: tied
 * notes start on their boundary sample, and untied ones start one sample later.
 */
#include <gtest/gtest.h>

#include "processor/PlaybackTestSupport.h"
#include "processor/playback/ChordPlayback.h"

using namespace PlaybackTestSupport;

namespace
{
    // A quarter tick per sample keeps every boundary on an exact sample.
    constexpr double ticksPerSample = 0.25;
    // 512 samples at 0.25 ticks each make 128 ticks per block, so a block that starts at tick t
    // ends at t + 128.
    constexpr int blockSize = 512;

    struct Player
    {
        // Reserves buffer room for the 256-note blocks written in the cap test.
        Player() { midi.ensureSize (8192); }

        // playBlock takes the position divided by 128; mode picks the chord's layer-mode event
        // list (mode 1 uses layerModeEvents[1]).
        std::vector<NoteMessage> block (const CompiledSnapshot& snapshot, double positionTicks, int mode = 0,
                                        bool nextSectionFollows = false)
        {
            // Clearing first makes notesOf return only this block's messages.
            midi.clear();
            playback.playBlock (snapshot, positionTicks / 128.0, mode, ticksPerSample, blockSize, nextSectionFollows, midi);
            return notesOf (midi);
        }

        ChordPlayback playback;
        juce::MidiBuffer midi;
    };

    // Untied bass 40; body 60 tied in both chords; body 64 tied, then 67 tied.
    CompiledSnapshotPtr twoChords()
    {
        // Two 256-tick chords, at ticks 0 and 256.
        return snapshotOf ({ chordOf (0, 256, { { 2, 40, false }, { 3, 60, true }, { 3, 64, true } }),
                             chordOf (256, 256, { { 2, 40, false }, { 3, 60, true }, { 3, 67, true } }) },
                           4.0);
    }
}

TEST (ChordPlayback, ABoundaryEndsNotesThereAndStrikesUntiedNotesOneSampleLater)
{
    Player p;
    const auto snapshot = twoChords();

    // The block starts 100 samples before the change at tick 256.
    const std::vector<NoteMessage> expected { on (0, 3, 60), on (0, 3, 64), on (1, 2, 40),
                                              off (100, 2, 40), off (100, 3, 64), on (100, 3, 67), on (101, 2, 40) };
    // The boundary falls (256 - 231) / 0.25 = 100 samples in. Bass 40 is untied, so it ends at 100
    // and is struck again at 101, after its own off. Tied 64 gives way to tied 67 on the boundary
    // sample itself. Tied 60 is in both chords and sends nothing.
    EXPECT_EQ (p.block (*snapshot, 231.0), expected);
    EXPECT_TRUE (p.playback.isAnyNoteSounding());
    // Notes 40, 60 and 67 are still sounding at the block's end.
    EXPECT_EQ (p.playback.getSoundingNotes().size(), 3);

    // The next block holds no change: nothing.
    EXPECT_TRUE (p.block (*snapshot, 231.0 + 128.0).empty());
}

TEST (ChordPlayback, GapsSilenceTheLayersUntilTheNextChord)
{
    Player p;
    const auto snapshot = snapshotOf ({ chordOf (0, 64, { { 1, 60, true } }), chordOf (128, 64, { { 1, 62, true } }) }, 2.0);

    // From tick 32: the first chord, its end at sample 128, the next start at sample 384.
    const std::vector<NoteMessage> expected { on (0, 1, 60), off (128, 1, 60), on (384, 1, 62) };
    // The first chord ends at (64 - 32) / 0.25 = 128 samples and the next starts at (128 - 32) /
    // 0.25 = 384, with nothing sounding in between.
    EXPECT_EQ (p.block (*snapshot, 32.0), expected);
}

TEST (ChordPlayback, ASectionShorterThanABlockWrapsOnceOrLeavesTheEndToTheNextSection)
{
    const auto snapshot = snapshotOf ({ chordOf (0, 32, { { 1, 60, false } }), chordOf (32, 32, { { 1, 62, false } }) }, 0.5);

    struct Case { const char* name; bool nextFollows; std::vector<NoteMessage> expected; };
    const Case cases[] {
        // Changes at samples 128 (tick 32) and 256 (the end, tick 64): the wrap strikes the first chord and scanning stops.
        { "repeats", false, { on (1, 1, 60), off (128, 1, 60), on (129, 1, 62), off (256, 1, 62), on (257, 1, 60) } },
        { "next section follows", true, { on (1, 1, 60), off (128, 1, 60), on (129, 1, 62) } },
    };

    for (const auto& c : cases)
    {
        Player p;
        // The 64-tick section fills 256 of the 512 samples. If it repeats, the first chord is
        // struck again after the wrap; if another section follows, nothing is emitted past the
        // end.
        EXPECT_EQ (p.block (*snapshot, 0.0, 0, c.nextFollows), c.expected) << c.name;
    }
}

TEST (ChordPlayback, ARecompiledChordThatSoundsTheSameIsNotStruckAgain)
{
    Player p;
    const auto first = twoChords();
    const auto same = twoChords();   // a new snapshot (new id), same notes
    // The first chord drops 64 and turns bass 40 into 41; the second chord is reused from the
    // first snapshot.
    const auto changed = snapshotOf ({ chordOf (0, 256, { { 2, 41, false }, { 3, 60, true } }), first->chords[1] }, 4.0);

    p.block (*first, 0.0);
    // The second snapshot is a new object, but the same notes produce no messages.
    EXPECT_TRUE (p.block (*same, 10.0).empty());

    const std::vector<NoteMessage> expected { off (0, 2, 40), off (0, 3, 64), on (1, 2, 41) };
    // Only the difference is sent: 40 and 64 end, untied 41 starts at sample 1, and tied 60 keeps
    // sounding.
    EXPECT_EQ (p.block (*changed, 20.0), expected);
}

TEST (ChordPlayback, ANewLayerModeReEmitsTheChordAtTheBlockStart)
{
    Player p;
    auto chord = chordOf (0, 512, { { 1, 40, false }, { 1, 60, true }, { 2, 40, false }, { 3, 60, true } });
    // Mode 1's list drops the tied 1/60 and keeps the other three events.
    chord.layerModeEvents[1] = { { 1, 40, false }, { 2, 40, false }, { 3, 60, true } };   // "Bass" on channel 1
    const auto snapshot = snapshotOf ({ chord }, 4.0);

    p.block (*snapshot, 0.0, 0);
    const std::vector<NoteMessage> expected { off (0, 1, 40), off (0, 1, 60), off (0, 2, 40),
                                              on (1, 1, 40), on (1, 2, 40) };
    // The switch ends 1/60 because it is not in the new list. It also ends untied 1/40 and 2/40
    // and strikes them again at sample 1; tied 3/60 is in both lists and sends nothing.
    EXPECT_EQ (p.block (*snapshot, 128.0, 1), expected);
    // The same mode in the next block sends nothing.
    EXPECT_TRUE (p.block (*snapshot, 256.0, 1).empty());
}

TEST (ChordPlayback, OnlyTheFirst256PairsOfAListAreStruckAndRemembered)
{
    // 300 distinct untied pairs: notes 0..99 on each of channels 1 to 3.
    std::vector<NoteEvent> many;
    for (int channel = 1; channel <= 3; ++channel)
        for (int note = 0; note < 100; ++note)
            many.push_back ({ channel, note, false });

    Player p;
    const auto snapshot = snapshotOf ({ chordOf (0, 128, many), chordOf (128, 128, {}) }, 2.0);
    const auto first = p.block (*snapshot, 0.0);
    ASSERT_EQ (first.size(), 256u);
    // 256 = 100 + 100 + 56, so the last pair struck is channel 3, note 55, at sample 1 because it
    // is untied.
    EXPECT_EQ (first.back(), on (1, 3, 55));
    EXPECT_EQ (p.playback.getSoundingNotes().size(), 256);

    // The block starts exactly at the empty second chord, so every remembered pair ends at sample
    // 0.
    const auto second = p.block (*snapshot, 128.0);
    ASSERT_EQ (second.size(), 256u);
    // Offs follow the same channel-then-note order as the ons.
    EXPECT_EQ (second.front(), off (0, 1, 0));
    EXPECT_EQ (second.back(), off (0, 3, 55));
    EXPECT_FALSE (p.playback.isAnyNoteSounding());
}

TEST (ChordPlayback, ReleasingOrForgettingEndsEverythingOnce)
{
    Player p;
    const auto snapshot = twoChords();
    p.block (*snapshot, 0.0);

    p.midi.clear();
    // releaseAll writes an off at the given sample for each sounding note and empties the sounding
    // set.
    p.playback.releaseAll (p.midi, 0);
    const std::vector<NoteMessage> expected { off (0, 2, 40), off (0, 3, 60), off (0, 3, 64) };
    EXPECT_EQ (notesOf (p.midi), expected);
    EXPECT_FALSE (p.playback.isAnyNoteSounding());

    // The next block strikes the chord afresh.
    EXPECT_EQ (p.block (*snapshot, 8.0).size(), 3u);

    // The store already holds 3/60, and after forgetting it holds 3 pairs. So forgetInto merges
    // the sounding pairs without duplicates, empties the playback's set and writes no MIDI.
    FixedNotePairs<maxSoundingChordNotes> store;
    store.add ({ 3, 60 });
    p.playback.forgetInto (store);
    // Having forgotten its notes, the playback strikes all three again in the next block.
    EXPECT_EQ (store.size(), 3);
    EXPECT_TRUE (p.playback.getSoundingNotes().isEmpty());
    EXPECT_EQ (p.block (*snapshot, 16.0).size(), 3u);
}
