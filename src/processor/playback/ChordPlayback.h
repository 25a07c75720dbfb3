#pragma once

#include "processor/compile/CompiledTypes.h"
#include "processor/playback/PlaybackState.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

/** Plays the chords of one compiled section into the blocks' MIDI: strikes, holds and ends the notes
    as the position crosses chord boundaries, and remembers what sounds.

    Audio thread (and prepareToPlay/releaseResources, which never run beside it), except the readers
    marked otherwise. Holds no reference to any snapshot: the previous block's snapshot is remembered
    by id only. Never allocates. */
class ChordPlayback
{
public:
    ChordPlayback() = default;

    /** The velocity of every chord note. */
    static constexpr int chordVelocity = 110;

    /** At most this many chord changes are resolved per block. */
    static constexpr int maxChordChangesPerBlock = 16;

    /** Sounds chord chordIndex (silence for an index outside the chords) in layerMode from sampleOffset:
        notes that end get note-offs at sampleOffset, untied notes start one sample later, tied notes
        already sounding keep sounding and tied notes not yet sounding start at sampleOffset. With
        sameChordNewSnapshot, a chord whose notes equal the sounding ones sends nothing. Only the first
        256 notes of a list are played and remembered. */
    void emitChordNotes (const CompiledSnapshot& snapshot, int chordIndex, int layerMode, bool sameChordNewSnapshot,
                         juce::MidiBuffer& midi, int sampleOffset, int numSamples) noexcept;

    /** One block of a non-empty section from positionBeats (inside it): the chord at the block start
        (struck when the snapshot, the chord or the layer mode changed), then up to 16 chord changes
        inside the block. When the section ends inside the block it repeats, unless nextSectionFollows,
        in which case the next block starts the next section. */
    void playBlock (const CompiledSnapshot& snapshot, double positionBeats, int layerMode, double ticksPerSample,
                    int numSamples, bool nextSectionFollows, juce::MidiBuffer& midi) noexcept;

    /** Note-offs at sample 0 for every sounding chord note, in (channel, note) order; then nothing
        sounds and the next chord is struck afresh. lastSnapshotId: the id to remember as played
        (0 for none). */
    void releaseAll (juce::MidiBuffer& midi, std::uint64_t lastSnapshotId) noexcept;

    /** Moves the sounding notes into a store that sends their note-offs later, and forgets the chord. */
    template <typename Store>
    void forgetInto (Store& store) noexcept
    {
        for (const auto& pair : soundingNotes)
            store.addIfNotAlreadyThere (pair);

        soundingNotes.clear();
        resetChord (0);
    }

    /** Makes the next block strike its chord afresh (the model was replaced). Any thread. */
    void forgetLastSnapshot() noexcept { lastSnapshotId.store (0, std::memory_order_relaxed); }

    /** Whether chord notes sound. Any thread; may be a block old. */
    bool isAnyNoteSounding() const noexcept { return anyNoteSounding.load (std::memory_order_relaxed); }

    const FixedNotePairs<maxSoundingChordNotes>& getSoundingNotes() const noexcept { return soundingNotes; }

private:
    void resetChord (std::uint64_t snapshotId) noexcept;

    FixedNotePairs<maxSoundingChordNotes> soundingNotes;   // (channel, note) order
    int lastChordIndex = -1;
    int lastLayerMode = -1;
    std::atomic<std::uint64_t> lastSnapshotId { 0 };      // the snapshot played last block; 0 for none
    std::atomic<bool> anyNoteSounding { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordPlayback)
};
