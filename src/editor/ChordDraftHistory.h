#pragma once

#include "editing/SnapshotHistory.h"

#include <juce_core/juce_core.h>

/** The uncommitted chord draft: its text with the popover's pending chord applied, and which chord is open. */
struct ChordDraftSnapshot
{
    juce::String text;
    int editedIndex = -1;
    bool editing = false;
};

/** Only the text makes a draft step: moving to another chord of the same draft records nothing. */
struct SameDraftText
{
    bool operator() (const ChordDraftSnapshot& a, const ChordDraftSnapshot& b) const { return a.text == b.text; }
};

/** Undo of the draft while the chord edit popover is open. 64 steps each way. */
using ChordDraftHistory = SnapshotHistory<ChordDraftSnapshot, SameDraftText>;
