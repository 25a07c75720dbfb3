#pragma once

#include "editing/SnapshotHistory.h"
#include "processor/model/SongModel.h"

/** The whole section list with its selection, as the editor last saw it reach the processor. */
struct ProgressionSnapshot
{
    SectionList sections;
    int selectedIndex = -1;

    /** Equal when the selection and every field of every section are equal (texts case-sensitive). */
    bool operator== (const ProgressionSnapshot& other) const
    {
        return selectedIndex == other.selectedIndex && sections == other.sections;
    }

    bool operator!= (const ProgressionSnapshot& other) const { return ! operator== (other); }
};

struct SameProgression
{
    bool operator() (const ProgressionSnapshot& a, const ProgressionSnapshot& b) const { return a == b; }
};

/** Undo of changes that already reached the processor: chord edits, typed text, scales, deletions, imports,
    generated sections and project loads. 64 steps each way. */
using ProgressionHistory = SnapshotHistory<ProgressionSnapshot, SameProgression>;
