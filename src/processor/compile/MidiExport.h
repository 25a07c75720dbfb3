#pragma once

#include "processor/compile/CompiledTypes.h"

#include <juce_core/juce_core.h>

#include <vector>

/** MIDI clips of one compiled section, as playback sounds it: held (legato) notes stay held across
    chords, other notes end 4 ticks before the next chord so the next strike is heard. The editor's
    clip handles export the arrangement and each layer as Standard MIDI Files; instance sync shares
    the layer spans. */

/** One exported note of a layer, in ticks (1/128 quarter note) from the start of the section. */
struct NoteSpan
{
    int note = 0;
    double startTick = 0.0;
    double endTick = 0.0;

    bool operator== (const NoteSpan& other) const noexcept
    {
        return note == other.note && startTick == other.startTick && endTick == other.endTick;
    }
};

/** "Bass", "Body" or "Shimmer" for layers 1 to 3; empty for any other number. */
juce::String layerRoleName (int layer);

/** The notes of one layer (1 Bass, 2 Body, 3 Shimmer) in the order they end while the chords are
    walked, not sorted; empty for any other layer. A pure function: any thread. */
std::vector<NoteSpan> layerNoteSpans (const CompiledSnapshot& snapshot, int layer);

/** The file base name of the section at index: its name trimmed and made a legal file name, or
    "Section " and index + 1 (an index below 0 counts as 0) when that leaves nothing. Windows device
    names (CON, COM1, ...) get a trailing "_" on every platform, so a clip made here opens anywhere. */
juce::String exportBaseName (const SectionList& sections, int index);

/** Writes the arrangement of the snapshot as playback plays it for the output layer mode (0-6): the
    mode's layers on channel 1, bass on 2, body on 3, shimmer on 4, into folder / (baseName + ".mid"),
    replacing a file of that name. Returns the file's full path, or "" on any failure (a half-written
    file may remain). Never throws. */
juce::String writeArrangementMidiFile (const CompiledSnapshot& snapshot, int outputLayerMode,
                                       const juce::File& folder, const juce::String& baseName);

/** Writes one layer (1-3) on its own channel (layer + 1), with its role as track name and a text
    event "TAVRIN_VELTRANE_V1:" + JSON {role, lengthBeats, root, scale}, into
    folder / (baseName + " - " + role + ".mid"). Returns the full path, or "" for another layer
    number or any failure. Never throws. */
juce::String writeLayerMidiFile (const CompiledSnapshot& snapshot, int layer,
                                 const juce::File& folder, const juce::String& baseName);
