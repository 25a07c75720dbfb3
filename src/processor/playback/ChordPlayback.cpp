/*
 * Turns a compiled snapshot's chord list into MIDI note-ons and note-offs for one audio block,
 * remembering which (channel, note) pairs sound between blocks. playBlock finds the chord at the
 * block's start, at 128 ticks per beat, then walks the chord boundaries inside the block and calls
 * emitChordNotes at each change. emitChordNotes releases the sounding pairs that the next chord
 * does not tie, strikes the new ones and records them. lastChordIndex, lastLayerMode and
 * lastSnapshotId carry this state from block to block; releaseAll and resetChord put it back to no
 * chord.
 */
#include "processor/playback/ChordPlayback.h"

#include "processor/playback/PlaybackMidi.h"
#include "processor/compile/SectionBank.h"

#include <algorithm>

namespace
{
    struct EventRange
    {
        const NoteEvent* first = nullptr;
        const NoteEvent* last = nullptr;

        const NoteEvent* begin() const noexcept { return first; }
        const NoteEvent* end() const noexcept   { return last; }
        int size() const noexcept               { return (int) (last - first); }

        /** The event of a pair, or null. Lists are in (channel, note) order. */
        const NoteEvent* find (NotePair pair) const noexcept
        {
            const NoteEvent key { pair.channel, pair.note, false };
            const auto* it = std::lower_bound (first, last, key);
            // The result is accepted only when channel and note match, so a lower_bound landing on
            // a neighbouring pair yields null.
            return it != last && it->channel == pair.channel && it->note == pair.note ? it : nullptr;
        }
    };

    // The chord's list for the mode, cut to the pairs playback can remember; a gap plays nothing.
    EventRange eventsOf (const CompiledSnapshot& snapshot, int chordIndex, int layerMode) noexcept
    {
        if (chordIndex < 0 || chordIndex >= (int) snapshot.chords.size()
            || layerMode < 0 || layerMode >= compiledLayerModeCount)
            return {};

        const auto& list = snapshot.chords[(size_t) chordIndex].layerModeEvents[(size_t) layerMode];
        // Events past maxSoundingChordNotes are never sounded or remembered.
        const auto count = std::min (list.size(), maxSoundingChordNotes);
        return { list.data(), list.data() + count };
    }

    NotePair pairOf (const NoteEvent& e) noexcept { return { e.channel, e.note }; }

    template <size_t Capacity>
    bool containsSorted (const FixedNotePairs<Capacity>& pairs, NotePair pair) noexcept
    {
        // Requires sorted pairs; soundingNotes is filled in the event list's (channel, note)
        // order, so it stays sorted.
        return std::binary_search (pairs.begin(), pairs.end(), pair);
    }

    template <size_t Capacity>
    bool samePairs (const FixedNotePairs<Capacity>& pairs, const EventRange& events) noexcept
    {
        // Only the pairs count, in order; tie flags are ignored.
        return pairs.size() == events.size()
            && std::equal (pairs.begin(), pairs.end(), events.begin(),
                           [] (const NotePair& p, const NoteEvent& e) { return p == pairOf (e); });
    }
}

void ChordPlayback::emitChordNotes (const CompiledSnapshot& snapshot, int chordIndex, int layerMode,
                                    bool sameChordNewSnapshot, juce::MidiBuffer& midi, int sampleOffset,
                                    int numSamples) noexcept
{
    const auto events = eventsOf (snapshot, chordIndex, layerMode);

    // A recompiled chord that sounds the same is not struck again.
    if (! (sameChordNewSnapshot && samePairs (soundingNotes, events)))
    {
        for (const auto& pair : soundingNotes)
        {
            const auto* next = events.find (pair);

            // A pair that the next chord ties keeps sounding and gets no note-off.
            if (next == nullptr || ! next->tie)
                PlaybackMidi::addNoteOff (midi, pair, sampleOffset);
        }

        // A note struck again gets its note-off one sample before its new note-on.
        const auto onSample = std::min (sampleOffset + 1, std::max (numSamples - 1, 0));

        for (const auto& e : events)
        {
            // A tied note already sounding is neither released nor struck again; a tied note that
            // was not sounding starts at sampleOffset itself.
            if (e.tie && containsSorted (soundingNotes, pairOf (e)))
                continue;

            PlaybackMidi::addNoteOn (midi, pairOf (e), chordVelocity, e.tie ? sampleOffset : onSample);
        }

        // Rebuilt from the new events in every case, so tied notes stay recorded.
        soundingNotes.clear();
        for (const auto& e : events)
            soundingNotes.add (pairOf (e));
    }

    // Updated even when a matching recompiled chord skips the block above, so it always reflects
    // soundingNotes.
    anyNoteSounding.store (! soundingNotes.isEmpty(), std::memory_order_relaxed);
    lastChordIndex = chordIndex;
    lastLayerMode = layerMode;
}

void ChordPlayback::playBlock (const CompiledSnapshot& snapshot, double positionBeats, int layerMode,
                               double ticksPerSample, int numSamples, bool nextSectionFollows,
                               juce::MidiBuffer& midi) noexcept
{
    const auto& chords = snapshot.chords;
    const auto posTicks = positionBeats * 128.0;
    const auto snapshotId = snapshot.id.value;
    int idx = -1;

    if (snapshotId != lastSnapshotId.load (std::memory_order_relaxed))
    {
        // A new snapshot is searched without a hint, and the same chord index then avoids a
        // restrike if its pairs are unchanged.
        idx = chordIndexAtTick (chords, posTicks, -1, 0.0);
        emitChordNotes (snapshot, idx, layerMode, idx == lastChordIndex, midi, 0, numSamples);
    }
    else
    {
        idx = chordIndexAtTick (chords, posTicks, lastChordIndex, 0.0);

        // With the same snapshot, notes are emitted only when the layer mode or the chord changes.
        if (layerMode != lastLayerMode || idx != lastChordIndex)
            emitChordNotes (snapshot, idx, layerMode, false, midi, 0, numSamples);
    }

    const auto sectionTicks = snapshot.lengthBeats * 128.0;
    auto cursor = posTicks;

    // A zero or negative ticksPerSample skips the walk, and the change cap bounds the loop's work
    // per block.
    for (int changes = 0; ticksPerSample > 0.0 && changes < maxChordChangesPerBlock; ++changes)
    {
        double boundary = sectionTicks;

        if (idx >= 0)
        {
            const auto& event = chords[(size_t) idx].event;
            boundary = std::min (event.startTick + event.lengthTicks, sectionTicks);
        }
        else
        {
            // In a gap: the next chord that starts after the cursor, or the section's end.
            const auto after = std::upper_bound (chords.begin(), chords.end(), cursor,
                                                 [] (double tick, const CompiledChord& c) { return tick < c.event.startTick; });
            if (after != chords.end())
                boundary = std::min (after->event.startTick, sectionTicks);
        }

        if (cursor >= boundary)
            break;

        // Offsets are measured from the block's start tick: boundary 384 from posTicks 320 at 0.5
        // ticks per sample lands at sample 128.
        const auto offset = (boundary - posTicks) / ticksPerSample;

        if (offset >= (double) numSamples)
            break;

        const bool sectionEnds = boundary >= sectionTicks;

        if (sectionEnds)
        {
            // When another section follows, this chord is left sounding at the section end.
            if (nextSectionFollows)
                break;

            // Looping wraps to the section's start; the walk stops after the wrap because later
            // offsets are still measured from posTicks.
            cursor = 0.0;
        }
        else
        {
            cursor = boundary;
        }

        const auto newIdx = chordIndexAtTick (chords, cursor, idx, 0.0);
        // The sample is kept inside the block so the MIDI events never fall past its end.
        const auto sample = juce::jlimit (0, std::max (numSamples - 1, 0), (int) offset);

        if (newIdx != idx)
            emitChordNotes (snapshot, newIdx, layerMode, false, midi, sample, numSamples);

        if (sectionEnds)
            break;

        idx = newIdx;
    }

    // Stored last, so the next block compares against the snapshot just played.
    lastSnapshotId.store (snapshotId, std::memory_order_relaxed);
}

void ChordPlayback::releaseAll (juce::MidiBuffer& midi, std::uint64_t snapshotId) noexcept
{
    // Every sounding pair gets a note-off at the start of the buffer.
    PlaybackMidi::addNoteOffsAtStart (midi, soundingNotes);
    soundingNotes.clear();
    resetChord (snapshotId);
}

void ChordPlayback::resetChord (std::uint64_t snapshotId) noexcept
{
    anyNoteSounding.store (false, std::memory_order_relaxed);
    // Setting -1 makes the next chord found differ from the remembered one, so it is struck
    // afresh.
    lastChordIndex = -1;
    lastLayerMode = -1;
    lastSnapshotId.store (snapshotId, std::memory_order_relaxed);
}
