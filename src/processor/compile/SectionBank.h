#pragma once

#include "processor/compile/CompiledTypes.h"

#include <functional>
#include <utility>
#include <vector>

/** Compiles a model copy into a bank: the workspace section, then every section in order.
    Snapshots whose compile inputs are unchanged are reused by pointer from previous (a section also
    shares the workspace's snapshot when their compile fields match). isStale is asked between
    sections; once it answers true the run stops and returns what it has (the caller drops it).
    The bank's generation is the given number; its stateRevision is 0 for the caller to set.
    Generation thread (or the constructor's first compile); no lock; never throws. */
CompiledSectionBank compileSectionBank (const PersistentState& model, juce::int64 generation,
                                        const std::shared_ptr<const CompiledSectionBank>& previous,
                                        const std::function<bool()>& isStale);

/** True when every field of the snapshot's section that affects compiling equals the given section's
    (exact text comparison); name and ownScale are not compared. */
bool compileFieldsEqual (const CompiledSnapshot& snapshot, const SectionMode::SectionData& section);

/** The compile fields and the default duration as one text, joined with U+001F: a key that changes
    exactly when the section would compile differently. Instance sync keys its cache by it. */
juce::String makeSectionCompileKey (const SectionMode::SectionData& section, const juce::String& defaultDuration);

/** Index of the chord sounding at tick (start <= tick < start + length - endMargin), or -1 in a gap,
    before the first chord or after the last. Tries hint and the chord after it (wrapping) first, then
    a binary search. Audio thread safe: no allocation, no throw. */
int chordIndexAtTick (const std::vector<CompiledChord>& chords, double tick, int hint, double endMargin) noexcept;

/** One layer's (1 Bass, 2 Body, 3 Shimmer) notes on its own channel (layer + 1), tied when that layer
    is legato in the section; empty for any other layer. Ordered by channel, then note. */
std::vector<NoteEvent> layerNoteEvents (const CompiledChord& chord, int layer, const SectionMode::SectionData& section);

/** The layers (1 Bass, 2 Body, 3 Shimmer, ascending) that channel 1 carries in an output layer mode:
    0 All, 1 Bass, 2 Body, 3 Shimmer, 4 Bass + Body, 5 Bass + Shimmer, 6 Body + Shimmer; none outside 0-6.
    Playback, preview and the editor's piano roll all read it, so they never disagree. Any thread but the
    audio thread (it allocates). */
std::vector<int> layersOfMode (int mode);

/** The note list of one output layer mode, built as the compiled chord's own lists are: channel 1 the
    mode's layers, then channels 2-4. A mode outside 0-6 gives channels 2-4 only. */
std::vector<NoteEvent> noteEventsForLayerMode (const CompiledChord& chord, int mode,
                                               const SectionMode::SectionData& section);

/** The (channel, note) pairs a preview of the chord plays, neither sorted nor deduplicated: the mode's
    layers on channel 1, then bass on 2, body on 3, shimmer on 4. */
std::vector<std::pair<int, int>> previewNotePairs (const CompiledChord& chord, int mode);
