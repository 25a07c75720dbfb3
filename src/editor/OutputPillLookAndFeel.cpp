/*
 * Draws the background of the output pills and option toggles. The fill is picked from the
 * button's own colour ids and then adjusted for press, hover and enabled state; an outline and a
 * focus ring are drawn on top, along the button's shape.
 */
#include "editor/OutputPillLookAndFeel.h"

#include "editor/EditorDrawing.h"
#include "kit/interface/ColourRules.h"
#include "kit/interface/LookAndFeelColours.h"

using EditorDrawing::themeColour;
using namespace tavrin::theme;

OutputPillLookAndFeel::OutputPillLookAndFeel()
{
    tavrin::applyThemeToLookAndFeel (*this);
}

// The background colour argument is unused; the fill comes from the button's on or off colour id.
void OutputPillLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                  bool highlighted, bool down)
{
    const auto on = button.getToggleState();
    auto fill = button.findColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);

    if (down)
        fill = tavrin::textTint (on ? fill : themeColour (surface1), 0.16f);
    else if (highlighted && ! on)
        fill = themeColour (surface1);

    // Applied after the press and hover choices, so a disabled button dims whichever fill it got.
    if (! button.isEnabled())
        fill = fill.withMultipliedAlpha (0.48f);

    const auto shape = EditorDrawing::buttonShape (button);
    g.setColour (fill);
    g.fillPath (shape);

    g.setColour (on ? button.findColour (EditorDrawing::tintAccentColourId) : themeColour (overlay2).withAlpha (0.7f));
    g.strokePath (shape, juce::PathStrokeType (on ? 1.3f : 1.0f));
    EditorDrawing::drawFocusRing (g, button, shape);
}
