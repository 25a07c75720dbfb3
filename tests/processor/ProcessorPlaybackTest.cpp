/*
 * Tests the processor's audio path through PlaybackRig, which runs processBlock under a playhead
 * whose ppq, bpm, position flags and playing state the test controls, and returns the MIDI
 * produced as NoteMessage lists. They cover how compiled section chords become note-ons and
 * note-offs and on which sample they land. They also cover how section steps, queued requests and
 * Auto-Advance choose the playing section. Previews, prepareToPlay, releaseResources, bypass and
 * input MIDI are checked against the notes already sounding. Expected lists are built from the
 * compiled chords through listOf, struck, released and pairsOf, and compared in full and in order.
 */
#include <gtest/gtest.h>

#include "PlaybackProcessorRig.h"

using namespace PlaybackTestSupport;

namespace
{
    // 512 samples at 48 kHz and 120 BPM.
    constexpr double blockBeats = 512.0 * 120.0 / (48000.0 * 60.0);

    // Two sections; listOf (0, …) and listOf (1, …) below index into "Verse" and "Chorus" in that
    // order.
    PersistentState twoSections()
    {
        return songOf ({ { "Verse", "C Am" }, { "Chorus", "F G" } });
    }
}

TEST (ProcessorPlayback, PlaysTheSectionAtVelocity110AndEndsItOnceWhenStopped)
{
    PlaybackRig rig (twoSections());
    ASSERT_TRUE (rig.installed);
    const auto& first = rig.listOf (0, 0);
    ASSERT_FALSE (first.empty());

    // The first block at ppq 0 strikes section 0's first chord.
    EXPECT_EQ (rig.block (0.0), struck (first));
    EXPECT_TRUE (rig.processor.isAnyNoteSounding());

    const auto info = rig.processor.getPlaybackInfo();
    EXPECT_TRUE (info.isPlaying);
    EXPECT_EQ (info.bpm, 120.0);
    // A next index of −1, with the full section length still to go, means section 0 will loop
    // rather than move on.
    EXPECT_EQ (rig.processor.getNextSectionIndex(), -1);   // the section repeats
    EXPECT_DOUBLE_EQ (rig.processor.getBeatsToNextSection(), rig.section (0).lengthBeats);

    TransportSnapshot::Values playhead;
    ASSERT_TRUE (rig.processor.getTransportSnapshot().read (playhead));
    EXPECT_EQ (playhead.sectionIndex, 0);
    EXPECT_EQ (playhead.positionBeats, 0.0);
    // 120 BPM gives 2 beats per second.
    EXPECT_EQ (playhead.beatsPerSecond, 2.0);

    // A block inside the same chord emits nothing.
    EXPECT_TRUE (rig.block (blockBeats).empty());

    // Stop: note-offs once, in (channel, note) order.
    EXPECT_EQ (rig.block (2.0 * blockBeats, false), released (first));
    // A second stopped block is empty, so the offs came only once.
    EXPECT_TRUE (rig.block (2.0 * blockBeats, false).empty());
    EXPECT_FALSE (rig.processor.isAnyNoteSounding());
    EXPECT_FALSE (rig.processor.getPlaybackInfo().isPlaying);
    EXPECT_EQ (rig.processor.getBeatsToNextSection(), -1.0);
    ASSERT_TRUE (rig.processor.getTransportSnapshot().read (playhead));
    EXPECT_EQ (playhead.sectionIndex, -1);
}

TEST (ProcessorPlayback, CountInNoPositionAndNoPpq)
{
    struct Case { const char* name; bool hasPosition, hasPpq; double ppq; bool endsNotes; bool stillPlaying; };
    // A count-in is a negative ppq. It and a missing position both end the notes and stop
    // playback. A position without ppq keeps the notes sounding and playback running; in every
    // case the snapshot reports no section.
    const Case cases[] { { "count-in", true, true, -1.0, true, false },
                         { "no position", false, true, 0.0, true, false },
                         { "no ppq keeps the notes", true, false, 0.0, false, true } };

    for (const auto& c : cases)
    {
        PlaybackRig rig (twoSections());
        const auto& first = rig.listOf (0, 0);
        // The first chord is struck before the playhead flags are changed.
        rig.block (0.0);

        rig.head.hasPosition = c.hasPosition;
        rig.head.hasPpq = c.hasPpq;
        EXPECT_EQ (rig.block (c.ppq), c.endsNotes ? released (first) : std::vector<NoteMessage> {}) << c.name;
        EXPECT_EQ (rig.processor.getPlaybackInfo().isPlaying, c.stillPlaying) << c.name;
        EXPECT_EQ (rig.processor.isAnyNoteSounding(), ! c.endsNotes) << c.name;

        TransportSnapshot::Values playhead;
        ASSERT_TRUE (rig.processor.getTransportSnapshot().read (playhead));
        EXPECT_EQ (playhead.sectionIndex, -1) << c.name;
    }
}

TEST (ProcessorPlayback, ASongWithoutSectionsPlaysNothing)
{
    auto song = songOf ({});
    // With no sections, the progression alone produces nothing in any block.
    song.progression = "C Am F G";   // the workspace is never played
    PlaybackRig rig (song);

    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (rig.block (i * blockBeats).empty()) << i;

    EXPECT_FALSE (rig.processor.isAnyNoteSounding());
}

TEST (ProcessorPlayback, AChordChangeInsideABlockLandsOnItsSample)
{
    // 22500/128 BPM at 48 kHz is exactly 1/128 tick per sample, so the change lands on a whole sample.
    PlaybackRig rig (songOf ({ { "A", "C F" } }));
    // At this tempo a beat of 128 ticks lasts 48000 × 60 / (22500/128) = 16384 samples, which is
    // 1/128 tick per sample.
    rig.head.bpm = 22500.0 / 128.0;
    const auto change = rig.section (0).chords[1].event.startTick;
    const auto& before = rig.listOf (0, 0);
    const auto& after = rig.listOf (0, 1);

    // This block starts 4 ticks before the change and 512 samples cover exactly 4 ticks, so it
    // ends on the change. The next starts 100/128 tick, that is 100 samples, before it, putting
    // the change on sample 100.
    rig.block ((change - 512.0 / 128.0) / 128.0);
    const auto events = rig.block ((change - 100.0 / 128.0) / 128.0);
    ASSERT_FALSE (events.empty());

    // Applying the block's events to the first chord's sounding (channel, note) pairs must leave
    // exactly the second chord's pairs.
    SoundingSet sounding = pairsOf (before);
    for (const auto& e : events)
    {
        EXPECT_TRUE (e.on ? (e.sample == 100 || e.sample == 101) : e.sample == 100) << e;
        EXPECT_EQ (e.velocity, e.on ? 110 : 0) << e;
    }

    EXPECT_TRUE (applyTo (sounding, events));
    EXPECT_EQ (sounding, pairsOf (after));
}

TEST (ProcessorPlayback, ANewOutputLayerReEmitsTheChordAtTheNextBlock)
{
    PlaybackRig rig (twoSections());
    rig.block (0.0);

    auto* layer = rig.processor.getParameterTree().getParameter ("outputLayerMode");
    // Index 1 of outputLayerMode; the host-style set is applied at once rather than waiting for
    // the timer.
    layer->setValueNotifyingHost (layer->convertTo0to1 (1.0f));   // "Bass"
    rig.processor.applyPendingParameterValues();

    const auto events = rig.block (blockBeats);
    ASSERT_FALSE (events.empty());
    // The new layer is emitted at the start of the next block (sample 0 or 1), not at the next
    // chord change.
    for (const auto& e : events)
        EXPECT_LE (e.sample, 1) << e;

    SoundingSet sounding = pairsOf (rig.listOf (0, 0, 0));
    EXPECT_TRUE (applyTo (sounding, events));
    EXPECT_EQ (sounding, pairsOf (rig.listOf (0, 0, 1)));
    // The re-emission happens once; the following block is empty.
    EXPECT_TRUE (rig.block (2.0 * blockBeats).empty());
}

TEST (ProcessorPlayback, SectionAutomationSwitchesAtOnce)
{
    PlaybackRig rig (twoSections());
    rig.block (0.0);
    // The flag is cleared so that the exchange below proves this switch set it.
    rig.processor.getSectionChangedFlag() = false;

    // Step 1 is section 1, and the switch happens in the very next block instead of at section 0's
    // end.
    rig.setSectionStep (1);
    const auto events = rig.block (blockBeats);
    ASSERT_FALSE (events.empty());
    for (const auto& e : events)
        EXPECT_LE (e.sample, 1) << e;

    SoundingSet sounding = pairsOf (rig.listOf (0, 0));
    EXPECT_TRUE (applyTo (sounding, events));
    EXPECT_EQ (sounding, pairsOf (rig.listOf (1, 0)));
    EXPECT_TRUE (rig.processor.getSectionChangedFlag().exchange (false));
    EXPECT_EQ (rig.processor.getDisplayedSectionIndex(), 1);
}

TEST (ProcessorPlayback, AQueuedSectionStartsAtTheFirstBlockAfterTheBoundary)
{
    PlaybackRig rig (twoSections());
    rig.head.bpm = 130.0;   // the section's end falls inside a block
    // At 130 BPM one block is 512 × 130 / 2880000 ≈ 0.0231 beats.
    const auto beats = 512.0 * 130.0 / (48000.0 * 60.0);
    const auto length = rig.section (0).lengthBeats;
    rig.block (0.0);

    // The request is marked as queued, so step 1 takes effect only at section 0's boundary.
    rig.processor.getSectionTransportForTests().queueRequest = 1;
    rig.setSectionStep (1);
    rig.block (beats);
    EXPECT_EQ (rig.processor.getNextSectionIndex(), 1);

    // The block that holds the boundary ends nothing; the next block starts the queued section at sample 0.
    const auto holding = std::floor (length / beats);
    // The boundary must fall strictly inside that block, not on its start.
    ASSERT_GT (length - holding * beats, 0.001);
    const auto lastChord = (int) rig.section (0).chords.size() - 1;
    // Blocks 0 and 1 have already run.
    for (int k = 2; k < (int) holding; ++k)
        rig.block (k * beats);
    EXPECT_TRUE (rig.block (holding * beats).empty());

    const auto events = rig.block ((holding + 1.0) * beats);
    ASSERT_FALSE (events.empty());
    for (const auto& e : events)
        EXPECT_LE (e.sample, 1) << e;

    SoundingSet sounding = pairsOf (rig.listOf (0, lastChord));
    EXPECT_TRUE (applyTo (sounding, events));
    EXPECT_EQ (sounding, pairsOf (rig.listOf (1, 0)));
    // Bars count from the new section's start, measured from the block's start minus section 0's
    // length, at 4 beats per bar.
    EXPECT_DOUBLE_EQ (rig.processor.getPlaybackInfo().positionBars, ((holding + 1.0) * beats - length) * 0.25);
}

TEST (ProcessorPlayback, AutoAdvanceFollowsTheSongPosition)
{
    PlaybackRig rig (twoSections());
    // With two sections, step 2 is Auto-Advance, so the song position alone picks the section.
    rig.setSectionStep (2);   // Auto-Advance
    const auto length = rig.section (0).lengthBeats;

    // length + 0.5 beats lies in section 1, so its first chord is struck, section 1 is playing and
    // the next index wraps to 0.
    EXPECT_EQ (rig.block (length + 0.5), struck (rig.listOf (1, 0)));
    EXPECT_EQ (rig.processor.getNextSectionIndex(), 0);
    EXPECT_EQ (rig.processor.getSectionTransportForTests().playingIndex.load(), 1);
}

TEST (ProcessorPlayback, PreviewSoundsWhetherOrNotTheHostPlaysAndApartFromTheChords)
{
    auto song = twoSections();
    song.selectedSectionViewIndex = 0;
    PlaybackRig rig (song);
    const auto& chord = rig.listOf (0, 0);

    // Pairs are (channel, note); they come out sorted by note at sample 0 with velocity 90 even
    // though the host is stopped.
    rig.processor.postPreview ({ { 5, 72 }, { 5, 60 } }, 90, false);
    EXPECT_EQ (rig.block (0.0, false), (std::vector<NoteMessage> { on (0, 5, 60, 90), on (0, 5, 72, 90) }));

    EXPECT_EQ (rig.block (0.0), struck (chord));
    // Stopping the host ends the chord but leaves the preview sounding.
    EXPECT_EQ (rig.block (blockBeats, false), released (chord));   // the preview keeps sounding

    rig.processor.previewChord (99, 100);   // past the last chord: nothing
    EXPECT_TRUE (rig.block (0.0, false).empty());

    rig.processor.stopPreview();
    EXPECT_EQ (rig.block (0.0, false), (std::vector<NoteMessage> { off (0, 5, 60), off (0, 5, 72) }));
    // A second stop has nothing left to end.
    rig.processor.stopPreview();
    EXPECT_TRUE (rig.block (0.0, false).empty());

    // A chord of the section in view: its layers on channel 1 (merged), then channels 2-4.
    rig.processor.previewChord (0, 100);
    std::vector<NoteMessage> expected;
    // std::set sorts the chord's pairs and drops duplicates, giving the order the merged preview
    // is expected in.
    for (const auto& p : std::set<std::pair<int, int>> (pairsOf (rig.listOf (0, 0))))
        expected.push_back (on (0, p.first, p.second, 100));
    EXPECT_EQ (rig.block (0.0, false), expected);
}

TEST (ProcessorPlayback, ForgottenNotesEndFirstInTheNextBlock)
{
    struct Case { const char* name; bool prepare; };
    const Case cases[] { { "prepareToPlay", true }, { "releaseResources", false } };

    for (const auto& c : cases)
    {
        PlaybackRig rig (twoSections());
        const auto& chord = rig.listOf (0, 0);
        rig.processor.postPreview ({ { 6, 50 } }, 100, false);
        rig.block (0.0);

        // Either call must forget every sounding note, yet the next block still opens with their
        // offs before striking the chord again.
        if (c.prepare)
            rig.processor.prepareToPlay (48000.0, 512);
        else
            rig.processor.releaseResources();

        EXPECT_FALSE (rig.processor.isAnyNoteSounding()) << c.name;

        // Offs for the chord, then the preview, then the chord struck afresh; the preview does not return.
        const auto expected = concat (concat (released (chord), { off (0, 6, 50) }), struck (chord));
        EXPECT_EQ (rig.block (blockBeats), expected) << c.name;
        EXPECT_TRUE (rig.block (2.0 * blockBeats).empty()) << c.name;
    }
}

TEST (ProcessorPlayback, BypassEndsEverythingOnceAndPassesInputMidi)
{
    PlaybackRig rig (twoSections());
    const auto& chord = rig.listOf (0, 0);
    rig.processor.postPreview ({ { 6, 50 } }, 100, false);
    rig.block (0.0);

    const auto input = juce::MidiMessage::noteOn (10, 64, (juce::uint8) 33);
    // Each bypassed block starts with one input note-on at sample 7 and a non-zero audio sample,
    // and must return silent audio.
    const auto bypassed = [&]
    {
        rig.midi.clear();
        rig.midi.addEvent (input, 7);
        rig.audio.setSample (0, 3, 0.5f);
        rig.processor.processBlockBypassed (rig.audio, rig.midi);
        EXPECT_EQ (rig.audio.getMagnitude (0, 512), 0.0f);
        return notesOf (rig.midi);
    };

    const auto passed = on (7, 10, 64, 33);
    // The first bypassed block ends the preview, then the chord, then passes the input; the second
    // passes only the input; the next normal block strikes the chord again.
    EXPECT_EQ (bypassed(), concat (concat ({ off (0, 6, 50) }, released (chord)), { passed }));
    EXPECT_EQ (bypassed(), (std::vector<NoteMessage> { passed }));
    EXPECT_EQ (rig.block (2.0 * blockBeats), struck (chord));
}

TEST (ProcessorPlayback, InputMidiPassesThroughAndTheAudioStaysSilent)
{
    PlaybackRig rig (twoSections());
    rig.midi.clear();
    rig.midi.addEvent (juce::MidiMessage::controllerEvent (2, 7, 99), 5);
    rig.audio.setSample (1, 10, 1.0f);
    // ppq 0 with the head playing, so the chord is struck in the same block as the controller
    // passes through.
    rig.head.ppq = 0.0;
    rig.processor.processBlock (rig.audio, rig.midi);

    int controllers = 0;
    // Exactly one controller at sample 5 shows the input event kept its position.
    for (const auto m : rig.midi)
        controllers += m.getMessage().isController() && m.samplePosition == 5 ? 1 : 0;

    EXPECT_EQ (controllers, 1);
    EXPECT_EQ (rig.audio.getMagnitude (0, 512), 0.0f);
}

TEST (ProcessorPlayback, EmptySectionsAndHugePositionsFinishTheBlock)
{
    PlaybackRig rig (songOf ({ { "A", "" }, { "B", "" } }));
    // The positions are just below a 4-beat boundary, 2^40 + 3.5, and 2^52, where a double's
    // spacing is 1.0, so adding a block's ≈0.0213 beats leaves the position unchanged.
    const double positions[] { 3.9999, std::ldexp (1.0, 40) + 3.5, std::ldexp (1.0, 52) };

    for (const auto ppq : positions)
    {
        EXPECT_TRUE (rig.block (ppq).empty()) << ppq;
        // Auto-Advance over empty sections, then back to step 0 and a stopped block before the
        // next position.
        rig.setSectionStep (2);
        EXPECT_TRUE (rig.block (ppq + blockBeats).empty()) << ppq;
        rig.setSectionStep (0);
        rig.block (0.0, false);
    }
}
