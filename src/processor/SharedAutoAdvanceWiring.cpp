#include "processor/VeltraneProcessor.h"

// The processor's side of the shared auto-advance file: which song a message is meant for, and what an
// accepted message changes here.

void VeltraneProcessor::installSharedAutoAdvanceCallbacks()
{
    sharedAutoAdvance.getSectionNames = [this] { return getSectionNames(); };

    sharedAutoAdvance.onAutoAdvance = [this] (bool on)
    {
        if (on != isAutoAdvanceSelected())
            setSectionPlaybackMode (on ? 1 : 0);
    };

    sharedAutoAdvance.onAutoAdvanceForSection = [this] (int index, bool on)
    {
        if (! juce::isPositiveAndBelow (index, getSections().size()))
            return;

        if (on != isAutoAdvanceSelected())
            setSectionPlaybackMode (on ? 1 : 0);

        if (index != getSelectedSectionIndex())
            selectSection (index);

        if (onSharedAutoAdvanceApplied != nullptr)
            onSharedAutoAdvanceApplied();
    };
}
