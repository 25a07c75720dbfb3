/*
 * Draws the Auto-Advance toggle in the theme's mauve accent: a rounded fill and outline, a focus
 * ring, and a dot at the left that is filled when on and outlined when off. The label sits in the
 * space right of the dot. Clicking flips the toggle state, which paint reads.
 */
#include "editor/AutoAdvanceButton.h"

#include "editor/EditorDrawing.h"
#include "kit/interface/ColourRules.h"
#include "kit/juce7/Fonts.h"

using EditorDrawing::themeColour;
using namespace tavrin::theme;

AutoAdvanceButton::AutoAdvanceButton()
    : juce::TextButton ("Auto-Advance")
{
    setClickingTogglesState (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void AutoAdvanceButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto on = getToggleState();
    const auto enabled = isEnabled();
    const auto accent = themeColour (mauve);
    const auto c = tavrin::toggleColours (on, highlighted, down, accent);
    const auto area = getLocalBounds().toFloat().reduced (0.5f);
    const auto h = (float) getHeight();

    // A disabled button keeps its colours but fades the fill to 48% alpha and the text to 45%.
    g.setColour (enabled ? c.currentFill : c.currentFill.withMultipliedAlpha (0.48f));
    g.fillRoundedRectangle (area, 4.0f);

    g.setColour (on ? accent.withAlpha (0.74f) : themeColour (overlay2).withAlpha (0.7f));
    g.drawRoundedRectangle (area, 4.0f, on ? 1.1f : 1.0f);

    juce::Path shape;
    shape.addRoundedRectangle (area, 4.0f);
    EditorDrawing::drawFocusRing (g, *this, shape);

    const juce::Rectangle<float> dot (10.0f, h / 2.0f - 4.0f, 8.0f, 8.0f);
    g.setColour (c.indicator);

    if (on)
        g.fillEllipse (dot);
    else
        g.drawEllipse (dot, 1.0f);

    // m is the width kept for the dot, at most 14 px: on a 100 px button the text spans x 22 to
    // 92.
    const auto m = juce::jmin (getWidth() - 16, 14);
    g.setColour (enabled ? c.text : c.text.withMultipliedAlpha (0.45f));
    g.setFont (tavrin::makeFont (juce::jmin (0.58f * h, 14.0f), true));
    g.drawFittedText (getButtonText(), 8 + m, 0, getWidth() - 16 - m, getHeight(), juce::Justification::centred, 1);
}
