/*
 * Stores the tokens, chord spans and content width it is fed, repainting after each change.
 */
#include "editing/ProgressionStripComponent.h"

ProgressionStripComponent::ProgressionStripComponent() = default;
ProgressionStripComponent::~ProgressionStripComponent() = default;

void ProgressionStripComponent::setTokens (std::vector<ProgressionToken> newTokens)
{
    tokens = std::move (newTokens);

    // Only the selection is checked against the new count; the hovered index is kept as it was.
    if (selectedIndex >= (int) tokens.size())
        selectedIndex = -1;

    repaint();
}

void ProgressionStripComponent::setChordSpans (const CompiledProgression& compiled)
{
    setChordSpans (compiled.events);
}

void ProgressionStripComponent::setChordSpans (const std::vector<ChordEvent>& events)
{
    chordSpans.clear();
    chordSpans.reserve (events.size());

    for (const auto& event : events)
        chordSpans.push_back ({ (float) (event.startTick / ChordEvent::ticksPerBar), (float) (event.lengthTicks / ChordEvent::ticksPerBar) });

    repaint();
}

void ProgressionStripComponent::setMaxContentWidth (int width)
{
    // An unchanged width returns early, so no repaint is asked for.
    if (width == maxContentWidth)
        return;

    maxContentWidth = width;
    repaint();
}
