/*
 * Compiles the workspace and every section into one bank, reusing earlier snapshots by pointer
 * wherever the compile inputs are unchanged, and answers questions about compiled chords at play
 * time. compileFieldTexts renders a section's compile fields as text. That same text both decides
 * whether a snapshot can be reused and forms the cache key. chordIndexAtTick finds the chord
 * sounding at a tick, trying a hint before a binary search. The note-event builders gather layer
 * notes onto MIDI channels through NoteEventSet, which merges repeats of a (channel, note) pair,
 * ORs their tie flags and sorts the result.
 */
#include "processor/compile/SectionBank.h"

#include "processor/compile/SectionCompiler.h"

#include <algorithm>

namespace
{
    // The fields that decide a section's compiled output, in key order; name and ownScale do not.
    juce::StringArray compileFieldTexts (const SectionMode::SectionData& s)
    {
        // Booleans become "1" or "0" so that the whole set of fields compares as plain text.
        const auto flag = [] (bool b) { return juce::String (b ? "1" : "0"); };
        return { s.progression, s.voicing, s.bassVoicing, s.bodyVoicing, s.shimmerVoicing, s.bassMotion,
                 juce::String (s.baseOctave),
                 flag (s.arrangeBassLegato), flag (s.arrangeBodyLegato), flag (s.arrangeShimmerLegato),
                 flag (s.arrangeBassAddOctave), flag (s.arrangeBassAddFifth), flag (s.arrangeBodyAddRoot),
                 flag (s.arrangeBodyAddFifth), flag (s.arrangeBodyWithShimmer), flag (s.arrangeShimmerTopNoteEnabled),
                 flag (s.arrangeShimmerColorNotesEnabled),
                 juce::String (s.bassOctave), juce::String (s.bodyOctave), juce::String (s.shimmerOctave),
                 s.scale, s.rootKey, s.suggestedBpm };
    }

    bool covers (const ChordEvent& e, double tick, double endMargin) noexcept
    {
        // endMargin cuts the end of the window: with start 960, length 480 and margin 10, ticks
        // 960 up to but not including 1430 are covered.
        return e.startTick <= tick && tick < e.startTick + e.lengthTicks - endMargin;
    }

    const std::vector<int>& layerOf (const CompiledChord& chord, int layer)
    {
        // Any layer other than 1 or 2 reads the shimmer notes, so callers must keep layer within 1
        // to 3.
        return layer == 1 ? chord.bassNotes : (layer == 2 ? chord.bodyNotes : chord.shimmerNotes);
    }

    bool legatoOf (const SectionMode::SectionData& section, int layer)
    {
        return layer == 1 ? section.arrangeBassLegato : (layer == 2 ? section.arrangeBodyLegato : section.arrangeShimmerLegato);
    }

    // A (channel, note) set where a note that two layers share is tied when either layer is legato.
    struct NoteEventSet
    {
        std::vector<NoteEvent> events;

        void add (int channel, const std::vector<int>& notes, bool tie)
        {
            for (auto note : notes)
            {
                // The search is linear on (channel, note); a repeat keeps its first entry and only
                // ORs its tie flag into it.
                const auto found = std::find_if (events.begin(), events.end(),
                                                 [=] (const NoteEvent& e) { return e.channel == channel && e.note == note; });
                if (found != events.end())
                    found->tie = found->tie || tie;
                else
                    events.push_back ({ channel, note, tie });
            }
        }

        std::vector<NoteEvent> sorted()
        {
            // The order comes from NoteEvent's own comparison operator.
            std::sort (events.begin(), events.end());
            // Moves the events out and leaves the set empty, so call this once per set.
            return std::move (events);
        }
    };
}

bool compileFieldsEqual (const CompiledSnapshot& snapshot, const SectionMode::SectionData& section)
{
    // Both sides are rendered the same way, so the check only sees name or ownScale if the field
    // list is changed to include them.
    return compileFieldTexts (snapshot.section) == compileFieldTexts (section);
}

juce::String makeSectionCompileKey (const SectionMode::SectionData& section, const juce::String& defaultDuration)
{
    auto parts = compileFieldTexts (section);
    parts.add (defaultDuration);
    // U+001F separates the fields so that "ab" + "c" and "a" + "bc" give different keys, as long
    // as no field contains that character itself.
    return parts.joinIntoString (juce::String::charToString ((juce::juce_wchar) 0x1f));
}

CompiledSectionBank compileSectionBank (const PersistentState& model, juce::int64 generation,
                                        const std::shared_ptr<const CompiledSectionBank>& previous,
                                        const std::function<bool()>& isStale)
{
    // A null isStale counts as never stale.
    const auto stale = [&] { return isStale != nullptr && isStale(); };

    CompiledSectionBank bank;
    bank.generation = generation;
    bank.stateRevision = 0;

    const auto workspaceSection = makeWorkspaceSection (model);
    const auto& duration = model.defaultDuration;

    const auto previousWorkspace = previous != nullptr ? previous->workspace : CompiledSnapshotPtr();
    // The name is compared here as well, even though compileFieldsEqual ignores it, so renaming
    // the workspace forces a recompile.
    if (previousWorkspace != nullptr && previousWorkspace->defaultDuration == duration
        && previousWorkspace->section.name == workspaceSection.name && compileFieldsEqual (*previousWorkspace, workspaceSection))
    {
        bank.workspace = previousWorkspace;
        bank.workspaceResult = previous->workspaceResult;
    }
    else
    {
        // The old workspace snapshot is passed in so that compileSection can return it when the
        // new text has no valid chord.
        auto output = compileSection (workspaceSection, duration, generation, previousWorkspace, isStale);
        bank.workspace = std::move (output.snapshot);
        bank.workspaceResult = std::move (output.result);
    }

    // If the run is stopped at this point, the bank holds only the workspace and no sections.
    if (stale())
        return bank;

    const auto count = (size_t) model.sections.size();
    bank.sections.reserve (count);
    bank.sectionResults.reserve (count);

    // A stop partway through leaves bank.sections shorter than model.sections.
    for (size_t i = 0; i < count && ! stale(); ++i)
    {
        const auto& section = model.sections.getReference ((int) i);
        // Reuse is matched by index, so a section that moves to another index recompiles unless it
        // matches the workspace below.
        const auto kept = previous != nullptr && i < previous->sections.size() ? previous->sections[i] : CompiledSnapshotPtr();

        if (kept != nullptr && kept->defaultDuration == duration && kept->section.name == section.name
            && compileFieldsEqual (*kept, section))
        {
            bank.sections.push_back (kept);
            // If the previous bank has fewer results than snapshots, a default CompileResult is
            // used.
            bank.sectionResults.push_back (i < previous->sectionResults.size() ? previous->sectionResults[i] : CompileResult {});
        }
        else if (bank.workspace != nullptr && bank.workspace->defaultDuration == duration
                 && compileFieldsEqual (*bank.workspace, section))
        {
            // The workspace check ignores the name, so the shared snapshot's section.name may
            // differ from this section's name.
            bank.sections.push_back (bank.workspace);
            bank.sectionResults.push_back (bank.workspaceResult);
        }
        else
        {
            // The old snapshot at this index is passed in as the fallback even though it no longer
            // matches.
            auto output = compileSection (section, duration, generation, kept, isStale);
            bank.sections.push_back (std::move (output.snapshot));
            bank.sectionResults.push_back (std::move (output.result));
        }
    }

    return bank;
}

int chordIndexAtTick (const std::vector<CompiledChord>& chords, double tick, int hint, double endMargin) noexcept
{
    const auto count = (int) chords.size();
    if (count == 0)
        return -1;

    // This is the fast path for playback moving forward. With count 4 and hint 3, the next chord
    // tried is 0, which covers a loop back to the start.
    if (hint >= 0 && hint < count)
    {
        if (covers (chords[(size_t) hint].event, tick, endMargin))
            return hint;
        const auto next = (hint + 1) % count;
        if (covers (chords[(size_t) next].event, tick, endMargin))
            return next;
    }

    // Starts strictly increase, so the last chord starting at or before tick is the only one that can cover it.
    int lo = 0, hi = count;
    // This is an upper-bound search: lo ends at the first chord that starts after tick. With
    // starts 0, 480, 960 and tick 700, lo is 2 and the candidate is 1.
    while (lo < hi)
    {
        const auto mid = lo + (hi - lo) / 2;
        if (chords[(size_t) mid].event.startTick <= tick)
            lo = mid + 1;
        else
            hi = mid;
    }
    const auto candidate = lo - 1;
    // The candidate is -1 before the first chord. The covers test returns -1 in a gap or in the
    // end margin.
    return candidate >= 0 && covers (chords[(size_t) candidate].event, tick, endMargin) ? candidate : -1;
}

std::vector<NoteEvent> layerNoteEvents (const CompiledChord& chord, int layer, const SectionMode::SectionData& section)
{
    if (layer < 1 || layer > 3)
        return {};
    NoteEventSet set;
    // The channel is layer + 1: bass goes to 2, body to 3 and shimmer to 4.
    set.add (layer + 1, layerOf (chord, layer), legatoOf (section, layer));
    return set.sorted();
}

std::vector<int> layersOfMode (int mode)
{
    switch (mode)
    {
        case 0: return { 1, 2, 3 };
        case 1: return { 1 };
        case 2: return { 2 };
        case 3: return { 3 };
        case 4: return { 1, 2 };
        case 5: return { 1, 3 };
        case 6: return { 2, 3 };
        default: return {};
    }
}

std::vector<NoteEvent> noteEventsForLayerMode (const CompiledChord& chord, int mode, const SectionMode::SectionData& section)
{
    NoteEventSet set;
    // On channel 1 a note held by two layers becomes one event, tied if either layer is legato.
    for (auto layer : layersOfMode (mode))
        set.add (1, layerOf (chord, layer), legatoOf (section, layer));
    for (int layer = 1; layer <= 3; ++layer)
        set.add (layer + 1, layerOf (chord, layer), legatoOf (section, layer));
    return set.sorted();
}

std::vector<std::pair<int, int>> previewNotePairs (const CompiledChord& chord, int mode)
{
    std::vector<std::pair<int, int>> pairs;
    const auto addAll = [&pairs] (int channel, const std::vector<int>& notes)
    {
        for (auto note : notes)
            pairs.emplace_back (channel, note);
    };

    // Nothing is merged here, so a note held by two of the mode's layers appears twice on channel
    // 1.
    for (auto layer : layersOfMode (mode))
        addAll (1, layerOf (chord, layer));
    for (int layer = 1; layer <= 3; ++layer)
        addAll (layer + 1, layerOf (chord, layer));
    return pairs;
}
