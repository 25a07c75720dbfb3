/*
 * Implements the song model's plain-value helpers: section equality, moving a section into and out
 * of the workspace fields of PersistentState, mapping between names and indexes, and section
 * naming and key normalisation. applySection and makeWorkspaceSection mirror each other. The first
 * turns a section's names into indexes and clamps its octaves, and the second turns indexes back
 * into names and takes a fresh section name. A field added to SectionData therefore needs a line
 * in operator== and in both of these. The name tables are function-local statics that are built
 * once and then only read.
 */
#include "processor/model/SongModel.h"

namespace SectionMode
{
    bool SectionData::operator== (const SectionData& other) const
    {
        // Case-sensitive text comparison: sections holding "smooth" and "Smooth" differ here even
        // though both map to voicing index 2.
        return name == other.name
            && progression == other.progression
            && voicing == other.voicing
            && bassVoicing == other.bassVoicing
            && bodyVoicing == other.bodyVoicing
            && shimmerVoicing == other.shimmerVoicing
            && bassMotion == other.bassMotion
            && baseOctave == other.baseOctave
            && arrangeBassLegato == other.arrangeBassLegato
            && arrangeBodyLegato == other.arrangeBodyLegato
            && arrangeShimmerLegato == other.arrangeShimmerLegato
            && arrangeBassAddOctave == other.arrangeBassAddOctave
            && arrangeBassAddFifth == other.arrangeBassAddFifth
            && arrangeBodyAddRoot == other.arrangeBodyAddRoot
            && arrangeBodyAddFifth == other.arrangeBodyAddFifth
            && arrangeBodyWithShimmer == other.arrangeBodyWithShimmer
            && arrangeShimmerTopNoteEnabled == other.arrangeShimmerTopNoteEnabled
            && arrangeShimmerColorNotesEnabled == other.arrangeShimmerColorNotesEnabled
            && bassOctave == other.bassOctave
            && bodyOctave == other.bodyOctave
            && shimmerOctave == other.shimmerOctave
            && scale == other.scale
            && rootKey == other.rootKey
            && ownScale == other.ownScale
            && suggestedBpm == other.suggestedBpm;
    }
}

//==============================================================================
juce::String PersistentState::newSyncInstanceId()
{
    return juce::Uuid().toString();
}

void PersistentState::applySection (const SectionMode::SectionData& section)
{
    progression = section.progression;
    bassVoicing = voicingStyleIndexOf (section.bassVoicing);
    bodyVoicing = voicingStyleIndexOf (section.bodyVoicing);
    shimmerVoicing = voicingStyleIndexOf (section.shimmerVoicing);
    // Copied from the index just converted, so the older field matches bodyVoicing even when the
    // section's name was unknown and fell back to 2.
    inversionType = bodyVoicing;
    bassMotion = arrangementFeelIndexOf (section.bassMotion);
    // Clamped into 0..8: a stored 11 becomes 8, a stored -2 becomes 0.
    baseOctave = juce::jlimit (minBaseOctave, maxBaseOctave, section.baseOctave);

    bassLegato = section.arrangeBassLegato;
    bodyLegato = section.arrangeBodyLegato;
    shimmerLegato = section.arrangeShimmerLegato;

    arrangeBassAddOctave = section.arrangeBassAddOctave;
    arrangeBassAddFifth = section.arrangeBassAddFifth;
    arrangeBodyAddRoot = section.arrangeBodyAddRoot;
    arrangeBodyAddFifth = section.arrangeBodyAddFifth;
    arrangeBodyWithShimmer = section.arrangeBodyWithShimmer;
    arrangeShimmerTopNoteEnabled = section.arrangeShimmerTopNoteEnabled;
    arrangeShimmerColorNotesEnabled = section.arrangeShimmerColorNotesEnabled;

    // Clamped into -5..5, so a layer octave of 7 loads as 5.
    bassOctave = juce::jlimit (minLayerOctave, maxLayerOctave, section.bassOctave);
    bodyOctave = juce::jlimit (minLayerOctave, maxLayerOctave, section.bodyOctave);
    shimmerOctave = juce::jlimit (minLayerOctave, maxLayerOctave, section.shimmerOctave);

    // The key texts and BPM text are copied unchanged, with no validation.
    currentScaleName = section.scale;
    currentRootKey = section.rootKey;
    currentOwnScale = section.ownScale;
    currentSuggestedBpm = section.suggestedBpm;
}

//==============================================================================
const juce::StringArray& voicingStyleNames()
{
    static const juce::StringArray names { "None", "First Inversion", "Smooth", "Guitarist",
                                           "Pianist", "Bassist", "Jazz" };
    return names;
}

const juce::StringArray& arrangementFeelNames()
{
    static const juce::StringArray names { "Strict", "Balanced", "Moving" };
    return names;
}

const juce::StringArray& shimmerModeNames()
{
    static const juce::StringArray names { "Off", "Top", "Color", "Halo" };
    return names;
}

namespace
{
    int indexIgnoringCase (const juce::StringArray& names, const juce::String& name, int fallback)
    {
        // The true argument ignores case but does not trim: "jazz" gives 6, while " Smooth" or
        // "Jazzy" give the fallback.
        const auto index = names.indexOf (name, true);
        return index >= 0 ? index : fallback;
    }

    juce::String nameOrFallback (const juce::StringArray& names, int index, int fallback)
    {
        // Rejects both negative indexes and indexes at or past the end: voicing index 7 gives
        // "Smooth".
        return names[juce::isPositiveAndBelow (index, names.size()) ? index : fallback];
    }

    // These must stay the positions of "Smooth" and "Balanced" in their name lists above.
    constexpr int smoothIndex = 2;
    constexpr int balancedIndex = 1;
}

int voicingStyleIndexOf (const juce::String& name)     { return indexIgnoringCase (voicingStyleNames(), name, smoothIndex); }
int arrangementFeelIndexOf (const juce::String& name)  { return indexIgnoringCase (arrangementFeelNames(), name, balancedIndex); }
juce::String voicingStyleName (int index)              { return nameOrFallback (voicingStyleNames(), index, smoothIndex); }
juce::String arrangementFeelName (int index)           { return nameOrFallback (arrangementFeelNames(), index, balancedIndex); }

int bassMotionIndexOf (const SectionMode::SectionData& section)     { return arrangementFeelIndexOf (section.bassMotion); }
int bodyVoicingIndexOf (const SectionMode::SectionData& section)    { return voicingStyleIndexOf (section.bodyVoicing); }
int shimmerVoicingIndexOf (const SectionMode::SectionData& section) { return voicingStyleIndexOf (section.shimmerVoicing); }

bool parseShimmerMode (const juce::String& text, int& mode)
{
    // Unlike the voicing and motion lookups, the text is trimmed here: " halo " gives 3.
    const auto index = shimmerModeNames().indexOf (text.trim(), true);

    if (index < 0)
        return false;

    mode = index;
    return true;
}

void shimmerModeToFlags (int mode, bool& topNote, bool& colourNotes)
{
    // Out-of-range modes return early, leaving the caller's flags untouched.
    if (! juce::isPositiveAndBelow (mode, 4))
        return;

    // Bit 0 is the top note and bit 1 the colour notes, matching the name order: 3 ("Halo") sets
    // both flags, and 2 ("Color") sets only colourNotes.
    topNote = (mode & 1) != 0;
    colourNotes = (mode & 2) != 0;
}

int shimmerModeFromFlags (bool topNote, bool colourNotes)
{
    // Inverse of shimmerModeToFlags: (true, false) gives 1 ("Top"), and (true, true) gives 3.
    return (topNote ? 1 : 0) + (colourNotes ? 2 : 0);
}

//==============================================================================
SectionMode::SectionData makeWorkspaceSection (const PersistentState& model)
{
    SectionMode::SectionData section;
    // The name is chosen against the model's existing sections, so the new section never reuses a
    // base name already in the list.
    section.name = nextFreeSectionName (model.sections);
    section.progression = model.progression;
    section.bodyVoicing = voicingStyleName (model.bodyVoicing);
    // The older single voicing is set equal to bodyVoicing, as applySection does for
    // inversionType.
    section.voicing = section.bodyVoicing;
    section.bassVoicing = voicingStyleName (model.bassVoicing);
    section.shimmerVoicing = voicingStyleName (model.shimmerVoicing);
    section.bassMotion = arrangementFeelName (model.bassMotion);
    section.baseOctave = model.baseOctave;

    section.arrangeBassLegato = model.bassLegato;
    section.arrangeBodyLegato = model.bodyLegato;
    section.arrangeShimmerLegato = model.shimmerLegato;

    section.arrangeBassAddOctave = model.arrangeBassAddOctave;
    section.arrangeBassAddFifth = model.arrangeBassAddFifth;
    section.arrangeBodyAddRoot = model.arrangeBodyAddRoot;
    section.arrangeBodyAddFifth = model.arrangeBodyAddFifth;
    section.arrangeBodyWithShimmer = model.arrangeBodyWithShimmer;
    section.arrangeShimmerTopNoteEnabled = model.arrangeShimmerTopNoteEnabled;
    section.arrangeShimmerColorNotesEnabled = model.arrangeShimmerColorNotesEnabled;

    section.bassOctave = model.bassOctave;
    section.bodyOctave = model.bodyOctave;
    section.shimmerOctave = model.shimmerOctave;

    section.scale = model.currentScaleName;
    section.rootKey = model.currentRootKey;
    section.ownScale = model.currentOwnScale;
    section.suggestedBpm = model.currentSuggestedBpm;
    return section;
}

namespace
{
    // "Verse - take 2" and "Verse – take 2" both count as the name "Verse".
    juce::String baseSectionName (const juce::String& name)
    {
        const auto text = name.trim();
        const auto separator = sectionNameSeparatorIndex (text);
        return (separator >= 0 ? text.substring (0, separator) : text).trim();
    }
}

int sectionNameSeparatorIndex (const juce::String& name)
{
    static const juce::String enDashSeparator (juce::CharPointer_UTF8 (" \xe2\x80\x93 "));

    // The hyphen form wins whenever present, even after an en dash: in "A – x - y" the cut falls
    // at the hyphen, giving "A – x".
    const auto hyphen = name.indexOf (" - ");
    return hyphen >= 0 ? hyphen : name.indexOf (enDashSeparator);
}

juce::String nextFreeSectionName (const SectionList& sections)
{
    juce::StringArray taken;

    for (const auto& section : sections)
        taken.add (baseSectionName (section.name));

    // Candidates run 1..32, letters for the first 26 and then decimal numbers. With sections "A",
    // "B - intro" and "c", taken holds "A", "B" and "c", and the case-ignoring test finds "C"
    // taken, so "D" is returned.
    for (int position = 1; position <= maxSections; ++position)
    {
        const auto candidate = position <= 26 ? juce::String::charToString ((juce::juce_wchar) ('A' + position - 1))
                                              : juce::String (position);

        if (! taken.contains (candidate, true))
            return candidate;
    }

    // Reached only when all 32 candidates are taken; with a full list of 32 sections this gives
    // "Section 33".
    return "Section " + juce::String (sections.size() + 1);
}

void normaliseSectionScales (SectionList& sections, juce::String& songRootKey, juce::String& songScaleName,
                             bool keepUnscaled)
{
    int winner = -1;
    int winnerCount = 0;

    for (int i = 0; i < sections.size(); ++i)
    {
        const auto& candidate = sections.getReference (i);

        if (candidate.scale.isEmpty())
            continue;

        // The count includes the candidate itself and compares the key texts exactly. For keys [C
        // Major, A Minor, C Major] the counts are 2, 1 and 2, and the strict comparison below
        // keeps index 0 as winner.
        int count = 0;

        for (const auto& other : sections)
            if (other.rootKey == candidate.rootKey && other.scale == candidate.scale)
                ++count;

        if (count > winnerCount)
        {
            winner = i;
            winnerCount = count;
        }
    }

    // When no section names a scale, the song key stays as passed in.
    if (winner >= 0)
    {
        songRootKey = sections.getReference (winner).rootKey;
        songScaleName = sections.getReference (winner).scale;
    }

    for (auto& section : sections)
    {
        // A section naming any key part owns it unless both parts equal the song key. A section
        // with neither part is own only when keepUnscaled is set and a majority was found, and the
        // fill below then leaves it empty.
        if (section.scale.isNotEmpty() || section.rootKey.isNotEmpty())
            section.ownScale = ! (section.rootKey == songRootKey && section.scale == songScaleName);
        else
            section.ownScale = keepUnscaled && winner >= 0;

        if (! section.ownScale)
        {
            section.rootKey = songRootKey;
            section.scale = songScaleName;
        }
    }
}

bool sectionListChanged (const SectionList& before, const SectionList& after)
{
    if (before.size() != after.size())
        return true;

    // Names are compared by position, so [A, B] against [B, A] counts as changed even though the
    // same names remain.
    for (int i = 0; i < before.size(); ++i)
        if (before.getReference (i).name != after.getReference (i).name)
            return true;

    return false;
}
