/*
 * Paints role tab buttons. The fill comes from the button's own colours and is changed for press,
 * hover and disabled states. Then come an outline and focus ring, and on a selected tab an accent
 * outline and a left accent bar.
 */
#include "editor/RoleTabLookAndFeel.h"

#include "editor/EditorDrawing.h"
#include "kit/interface/ColourRules.h"
#include "kit/interface/LookAndFeelColours.h"

using EditorDrawing::themeColour;
using namespace tavrin::theme;

RoleTabLookAndFeel::RoleTabLookAndFeel()
{
    tavrin::applyThemeToLookAndFeel (*this);
}

void RoleTabLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool highlighted, bool down)
{
    const auto on = button.getToggleState();
    auto fill = button.findColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);

    // A press uses surface2 on a selected tab and a tinted surface1 otherwise, while hover changes
    // only unselected tabs.
    if (down)
        fill = on ? themeColour (surface2) : tavrin::textTint (themeColour (surface1), 0.16f);
    else if (highlighted && ! on)
        fill = themeColour (surface1);

    if (! button.isEnabled())
        fill = fill.withMultipliedAlpha (0.52f);

    const auto shape = EditorDrawing::buttonShape (button);
    g.setColour (fill);
    g.fillPath (shape);

    const auto accent = button.findColour (EditorDrawing::roleTabAccentColourId);
    g.setColour (on ? accent : themeColour (overlay2).withAlpha (0.76f));
    g.strokePath (shape, juce::PathStrokeType (on ? 1.4f : 1.0f));
    EditorDrawing::drawFocusRing (g, button, shape);

    if (on)
    {
        g.setColour (accent);
        // A 2 px bar inset 4.5 px: a 30 px tab gets a 21 px bar from 4.5 to 25.5, and a very small
        // tab gets zero height.
        g.fillRoundedRectangle (1.5f, 4.5f, 2.0f, (float) juce::jmax (button.getHeight() - 1 - 8, 0), 2.0f);
    }
}
