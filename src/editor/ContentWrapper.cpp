/*
 * Paints the editor content's background, the header divider and the card rectangles stored
 * through setPainted, then draws the popover glow above the child widgets. paint and
 * paintOverChildren both read the same Painted value, so a new layout shows only after setPainted
 * and a repaint. resized does nothing itself; it hands layout to whoever set onResized.
 */
#include "editor/ContentWrapper.h"

#include "editor/EditorDrawing.h"

using EditorDrawing::themeColour;
using namespace tavrin::theme;

ContentWrapper::ContentWrapper()
{
    // Opaque is justified because paint starts by filling the whole bounds with the base colour,
    // so JUCE need not paint what lies behind.
    setOpaque (true);
}

void ContentWrapper::setPainted (const Painted& newPainted)
{
    painted = newPainted;
}

void ContentWrapper::paint (juce::Graphics& g)
{
    g.fillAll (themeColour (base));

    if (! painted.divider.isEmpty())
    {
        const auto y = (float) painted.divider.getY();
        // One physical pixel expressed in logical units: at a scale of 2 the divider is 0.5 thick;
        // scales below 1 are clamped, so the line is never thicker than one logical pixel.
        const auto onePixel = 1.0f / juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);
        g.setColour (themeColour (base));
        g.fillRect (0.0f, 0.0f, (float) getWidth(), y);
        g.setColour (themeColour (surface2));
        g.fillRect (0.0f, y, (float) getWidth(), onePixel);
    }

    const auto card = [&] (juce::Rectangle<int> area)
    {
        // A card the layout left as an empty rectangle, for lack of height or because the popover
        // replaced it, draws nothing.
        if (area.isEmpty())
            return;

        g.setColour (themeColour (surface0));
        g.fillRoundedRectangle (area.toFloat(), 6.0f);
        g.setColour (themeColour (surface2));
        // Reduced by half a pixel so the 1 px stroke lands on whole pixels inside the filled
        // shape.
        g.drawRoundedRectangle (area.toFloat().reduced (0.5f), 6.0f, 1.0f);
    };

    card (painted.sectionsCard);
    card (painted.outputsCard);
    card (painted.statusCard);
    card (painted.arrangementPanel);
}

void ContentWrapper::paintOverChildren (juce::Graphics& g)
{
    if (! painted.highlightShown || painted.popoverHighlight.isEmpty())
        return;

    const auto area = painted.popoverHighlight.toFloat();
    const auto accent = themeColour (mauve);
    g.setColour (accent.withAlpha (0.06f));
    // Two strokes form the glow: a faint, wider ring just outside the area and a stronger, thinner
    // ring just inside it.
    g.drawRoundedRectangle (area.expanded (0.5f), 11.0f, 2.0f);
    g.setColour (accent.withAlpha (0.32f));
    g.drawRoundedRectangle (area.reduced (0.5f), 10.0f, 1.25f);
}

void ContentWrapper::resized()
{
    if (onResized != nullptr)
        onResized();
}
