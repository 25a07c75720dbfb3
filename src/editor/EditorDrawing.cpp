/*
 * Drawing helpers shared by the editor's look-and-feels. buttonShape gives the path a button is
 * filled and stroked with, and drawFocusRing strokes that same path. statusColour maps each status
 * class to a theme colour legible on surface0. applyTintedToggleColours writes a tinted chip
 * palette into a button's colour ids and assigns the pill look-and-feel.
 */
#include "editor/EditorDrawing.h"

#include "kit/interface/ColourRules.h"
#include "kit/interface/KeyboardNavigationFocus.h"

namespace EditorDrawing
{

juce::Path buttonShape (const juce::Button& button)
{
    const auto area = button.getLocalBounds().toFloat().reduced (0.5f);
    const auto left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const auto top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();

    juce::Path path;
    // A corner is rounded only when neither edge meeting there is connected. For example, a button
    // connected on its left keeps only its top-right and bottom-right corners rounded.
    path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), 4.0f, 4.0f,
                              ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));
    return path;
}

void drawFocusRing (juce::Graphics& g, const juce::Component& component, const juce::Path& shape)
{
    // Passing false means only the component's own focus counts, not focus held by a child.
    if (! tavrin::keyboardNavigationActive || ! component.isEnabled() || ! component.hasKeyboardFocus (false))
        return;

    g.setColour (tavrin::focusRingColour());
    g.strokePath (shape, juce::PathStrokeType (2.0f));
}

juce::Colour statusColour (StatusColour colour)
{
    using namespace tavrin::theme;
    const auto surface = themeColour (surface0);

    switch (colour)
    {
        // The four accent classes are all raised to 4.5:1 against surface0; neutral falls through
        // to subtext1 unchanged.
        case StatusColour::ok:      return tavrin::ensureContrast (themeColour (green), surface, 4.5f);
        case StatusColour::warning: return tavrin::ensureContrast (themeColour (yellow), surface, 4.5f);
        case StatusColour::error:   return tavrin::ensureContrast (themeColour (red), surface, 4.5f);
        case StatusColour::info:    return tavrin::ensureContrast (themeColour (mauve), surface, 4.5f);
        case StatusColour::neutral: break;
    }

    return themeColour (subtext1);
}

void applyTintedToggleColours (juce::Button& button, juce::Colour tint, juce::LookAndFeel& pillLookAndFeel)
{
    const auto chip = tavrin::tintedChipColours (tint);
    button.setColour (juce::TextButton::buttonColourId, chip.fill);
    button.setColour (juce::TextButton::buttonOnColourId, chip.activeFill);
    button.setColour (juce::TextButton::textColourOffId, chip.secondaryText);
    button.setColour (juce::TextButton::textColourOnId, chip.text);
    // The raw tint is also stored under tintAccentColourId so the pill look-and-feel can read it.
    button.setColour (tintAccentColourId, tint);
    button.setLookAndFeel (&pillLookAndFeel);
}

} // namespace EditorDrawing
