#pragma once

#include "harmony/ChordEvent.h"
#include "processor/model/SongModel.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/** The compiled, immutable form of the song that the generation thread builds and the audio thread,
    chord preview, the editor, instance sync and MIDI export read. Once a snapshot or bank is shared
    nobody changes it; it is handed around by reference-counted pointers to const. */

/** Number of output layer modes ("All" ... "Body + Shimmer"); one note list per mode. */
constexpr int compiledLayerModeCount = 7;

/** One note a chord plays on a channel. tie: when the chord starts and this note already sounds on
    this channel, it keeps sounding instead of being struck again. Lists of NoteEvents are ordered by
    channel, then note, and hold each (channel, note) pair once. */
struct NoteEvent
{
    int channel = 1;   // 1-4
    int note = 0;      // 0-127
    bool tie = false;

    /** The list order: channel, then note. */
    bool operator< (const NoteEvent& other) const noexcept
    {
        return channel != other.channel ? channel < other.channel : note < other.note;
    }

    bool operator== (const NoteEvent& other) const noexcept
    {
        return channel == other.channel && note == other.note && tie == other.tie;
    }
};

/** One chord of a compiled section: its event and the notes of each layer after voice-leading,
    octave options and layer offsets, plus the channel lists playback reads. */
struct CompiledChord
{
    /** Copy of the parsed event; its startTick and lengthTicks are what playback uses. */
    ChordEvent event;
    /** Ascending MIDI notes 0-127 after the layer's octave offset; notes an offset pushed past
        0 or 127 are clamped there and may repeat. */
    std::vector<int> bassNotes, bodyNotes, shimmerNotes;
    /** The union of the three layers, ascending, without repeats. */
    std::vector<int> allNotes;
    /** One list per output layer mode: channel 1 the mode's layers, channels 2-4 the bass, body
        and shimmer layers. Sorted flat vectors so the audio thread can read them without allocating. */
    std::array<std::vector<NoteEvent>, compiledLayerModeCount> layerModeEvents;

    /** The notes of one layer by its number (1 Bass, 2 Body, 3 Shimmer); empty for another number. */
    std::vector<int> notesOfLayer (int layer) const
    {
        return layer == 1 ? bassNotes : layer == 2 ? bodyNotes : layer == 3 ? shimmerNotes : std::vector<int>();
    }
};

/** A compile status with the unrecognised progression tokens in order of occurrence.
    status 0: compiled cleanly; 1: a regeneration is pending (never stored); 2: unrecognised
    tokens, or no valid chord and nothing earlier to keep; 3: no valid chord, previous snapshot kept. */
struct CompileResult
{
    int status = 0;
    juce::StringArray invalidTokens;
};

/** A process-unique, non-zero number given to every snapshot when it is made. Playback compares
    these rather than addresses, because a freed snapshot's address can be reused by a new one.
    Copying or assigning a snapshot makes a new one, so it draws a new number. */
struct SnapshotId
{
    SnapshotId() noexcept : value (next()) {}
    SnapshotId (const SnapshotId&) noexcept : value (next()) {}
    SnapshotId& operator= (const SnapshotId&) noexcept
    {
        value = next();
        return *this;
    }

    bool operator== (const SnapshotId& other) const noexcept   { return value == other.value; }
    bool operator!= (const SnapshotId& other) const noexcept   { return value != other.value; }

    std::uint64_t value;

private:
    /** Any thread; lock-free. Starts at 1, so 0 can mean "no snapshot". */
    static std::uint64_t next() noexcept
    {
        static std::atomic<std::uint64_t> counter { 0 };
        return counter.fetch_add (1, std::memory_order_relaxed) + 1;
    }
};

/** One compiled section. Built by compileSection on the generation thread; immutable once shared. */
struct CompiledSnapshot
{
    /** The section record it was compiled from (name included). */
    SectionMode::SectionData section;
    /** One per element of events, same order. */
    std::vector<CompiledChord> chords;
    /** The progression parsed with the section's body voicing style. */
    std::vector<ChordEvent> events;
    /** Total length of events in beats; playback treats <= 0 as an empty section. */
    double lengthBeats = 0.0;
    /** The generation number of the run that compiled it. */
    juce::int64 generation = 0;
    /** The model's default duration text the parse used. */
    juce::String defaultDuration;
    /** Identity for playback's "is this still the snapshot I was playing" test. */
    SnapshotId id;
};

using CompiledSnapshotPtr = std::shared_ptr<const CompiledSnapshot>;

/** What compileSection returns: the snapshot (never null: the new one or the kept previous one)
    and its result. */
struct SectionCompileOutput
{
    CompiledSnapshotPtr snapshot;
    CompileResult result;
};

/** The whole song compiled: the workspace and every section. Immutable once installed; shared by
    reference counting. A section's snapshot may be the very same object as the workspace's or as
    the previous bank's (unchanged sections are reused by pointer). */
struct CompiledSectionBank
{
    /** Never null in an installed bank. */
    CompiledSnapshotPtr workspace;
    /** One per model section, in the model's order. */
    std::vector<CompiledSnapshotPtr> sections;
    CompileResult workspaceResult;
    std::vector<CompileResult> sectionResults;
    /** The generation request counter read at the start of the run. */
    juce::int64 generation = 0;
    /** The model's state revision copied together with the model (0 until set). */
    juce::int64 stateRevision = 0;

    /** The snapshot of a section by index; the workspace's for an index outside the sections. */
    CompiledSnapshotPtr snapshotFor (int sectionIndex) const
    {
        return sectionIndex >= 0 && sectionIndex < (int) sections.size() ? sections[(size_t) sectionIndex] : workspace;
    }

    /** The compile result of a section by index; the workspace's for an index outside the results. */
    const CompileResult& resultFor (int sectionIndex) const
    {
        return sectionIndex >= 0 && sectionIndex < (int) sectionResults.size() ? sectionResults[(size_t) sectionIndex]
                                                                                : workspaceResult;
    }
};

/** The three layers of one chord, as the editor's one-off compile returns them. */
struct LayerNoteTriple
{
    std::vector<int> bass, body, shimmer;
};

/** The editor's one-off compile of a progression text: the events and, per event, its layers.
    A plain value owned by the caller. */
struct CompiledProgression
{
    std::vector<ChordEvent> events;
    std::vector<LayerNoteTriple> layers;
};
