/*
 * Paints the piano roll's viewport as a rounded well. The well is filled beneath the children;
 * once they have painted, the area outside the rounded corners is covered in the base colour, with
 * an optional outline on top.
 */
#include "editor/PianoRollViewport.h"

#include "editor/EditorDrawing.h"

using EditorDrawing::themeColour;
using namespace tavrin::theme;

PianoRollViewport::PianoRollViewport()
{
    setOpaque (false);
}

void PianoRollViewport::paint (juce::Graphics& g)
{
    g.setColour (themeColour (mantle));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 5.0f);
}

void PianoRollViewport::paintOverChildren (juce::Graphics& g)
{
    const auto outline = themeColour (surface2);
    const auto bounds = getLocalBounds().toFloat();
    // Pulled in half a pixel when an outline is drawn, so the stroke covers the mask's edge.
    const auto inner = outline.isTransparent() ? bounds : bounds.reduced (0.5f);

    juce::Path mask;
    mask.addRectangle (bounds);
    mask.addRoundedRectangle (inner, 5.0f);
    // Even-odd filling leaves only the corner slivers between the rectangle and the rounded shape,
    // hiding child content drawn past the curve.
    mask.setUsingNonZeroWinding (false);
    g.setColour (themeColour (base));
    g.fillPath (mask);

    if (! outline.isTransparent())
    {
        g.setColour (outline);
        g.drawRoundedRectangle (bounds.reduced (0.5f), 5.0f, 1.0f);
    }
}

void PianoRollViewport::visibleAreaChanged (const juce::Rectangle<int>&)
{
    if (auto* viewed = getViewedComponent())
        viewed->repaint();
}
