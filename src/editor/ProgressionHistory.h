#pragma once

#include "editing/SnapshotHistory.h"
#include "processor/model/SongModel.h"

/** The song-wide settings that replacing the whole list can change besides the sections. */
struct SongSettings
{
    juce::String rootKey, scaleName;
    int sectionPlaybackMode = 0;

    bool operator== (const SongSettings& other) const
    {
        return rootKey == other.rootKey && scaleName == other.scaleName && sectionPlaybackMode == other.sectionPlaybackMode;
    }

    bool operator!= (const SongSettings& other) const { return ! operator== (other); }
};

/** The whole section list with its selection, as the editor last saw it reach the processor. */
struct ProgressionSnapshot
{
    SectionList sections;
    int selectedIndex = -1;
    /** The song's key, scale and playback mode when the snapshot was taken. */
    SongSettings song;
    /** Going back to this snapshot also gives the song its key, scale and playback mode back: set on the
        states on either side of a whole-list replacement (project load, preset, palette, Generate 5), which
        may change them. Other steps leave the song's settings as they are, so a key picked since stays. */
    bool restoresSong = false;

    /** Equal when the song settings, the selection and every field of every section are equal (texts
        case-sensitive); restoresSong does not count. */
    bool operator== (const ProgressionSnapshot& other) const
    {
        return selectedIndex == other.selectedIndex && song == other.song && sections == other.sections;
    }

    bool operator!= (const ProgressionSnapshot& other) const { return ! operator== (other); }
};

/** One state when stepping between the two would change nothing. An ordinary step gives back the sections and
    the selection, not the song's settings, and a section that follows the song takes the song's key and scale
    as they are then: these count only when either side restores the song. */
struct SameProgression
{
    bool operator() (const ProgressionSnapshot& a, const ProgressionSnapshot& b) const
    {
        if (a.restoresSong || b.restoresSong)
            return a == b;

        if (a.selectedIndex != b.selectedIndex || a.sections.size() != b.sections.size())
            return false;

        for (int i = 0; i < a.sections.size(); ++i)
        {
            auto section = a.sections.getReference (i);
            const auto& other = b.sections.getReference (i);

            if (! section.ownScale && ! other.ownScale)
            {
                section.rootKey = other.rootKey;
                section.scale = other.scale;
            }

            if (section != other)
                return false;
        }

        return true;
    }
};

/** Undo of changes that already reached the processor: chord edits, typed text, scales, deletions, imports,
    generated sections and project loads. 64 steps each way. */
using ProgressionHistory = SnapshotHistory<ProgressionSnapshot, SameProgression>;
