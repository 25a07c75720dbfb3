/*
 * Pure helpers that turn editor state into what the piano roll needs: its layer mode, the areas to
 * repaint as the playhead moves, its size and scroll after a height change, and its length in
 * bars.
 */
#include "editor/RollFeed.h"

#include "editor/OutputLayers.h"

#include <cmath>

int rollOutputMode (bool editingChord, int processorMode, bool hasShimmer)
{
    return editingChord ? 0 : outputModeWithoutMissingShimmer (processorMode, hasShimmer);
}

std::vector<juce::Rectangle<int>> playheadRepaintAreas (const PianoRollComponent::PaintGeometry& geometry,
                                                        juce::Rectangle<int> rollBounds, double oldBars, double newBars)
{
    if (! geometry.valid)
        return { rollBounds };

    std::vector<juce::Rectangle<int>> areas;

    for (const auto bars : { oldBars, newBars })
        if (bars >= 0.0)
        {
            // fmod wraps a position past the end, so with 4 total bars a playhead at 5.5 bars
            // draws at 1.5 bars; a 12 px column is then centred on that x.
            const auto x = juce::roundToInt (std::fmod (bars, geometry.totalBars) * geometry.pixelsPerBar + geometry.xOrigin);
            areas.push_back ({ rollBounds.getX() + x - playheadColumnWidth / 2, rollBounds.getY(), playheadColumnWidth,
                               rollBounds.getHeight() });
        }

    return areas;
}

RollFit fitRoll (int viewWidth, int viewHeight, int scrollBarThickness, int rollHeight, int previousRollHeight, int scrollY)
{
    RollFit fit;
    fit.scrollBar = rollHeight > viewHeight;

    const auto wasScrolling = previousRollHeight > viewHeight;
    // Allows 2 px of slack: with a 600 px roll in a 400 px view, any scrollY of 198 or more counts
    // as the bottom, so growing the roll to 800 scrolls to 400.
    const auto wasAtBottom = wasScrolling && scrollY >= previousRollHeight - viewHeight - 2;
    const auto width = viewWidth - (fit.scrollBar ? scrollBarThickness : 0);
    fit.rollWidth = juce::jmax (width, 0);
    fit.rollHeight = juce::jmax (rollHeight, viewHeight);

    const auto lastTop = juce::jmax (fit.rollHeight - viewHeight, 0);
    fit.scrollY = wasAtBottom ? lastTop : juce::jlimit (0, lastTop, scrollY);
    return fit;
}

double rollLengthBars (const std::vector<ChordEvent>& events)
{
    double ticks = 0.0;

    for (const auto& event : events)
        ticks += event.lengthTicks;

    return ticks / ChordEvent::ticksPerBar;
}
