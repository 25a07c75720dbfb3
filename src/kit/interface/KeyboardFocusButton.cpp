/*
 * Tracks whether the current focus came from the Tab key, so the ring appears only for keyboard
 * navigation; a mouse press clears that at once.
 */
#include "kit/interface/KeyboardFocusButton.h"

namespace tavrin
{

void KeyboardFocusButton::focusGained (FocusChangeType cause)
{
    // Other causes, such as focus given directly by code, keep the previous flag.
    if (cause == focusChangedByTabKey)
        focusFromKeyboard = true;
    else if (cause == focusChangedByMouseClick)
        focusFromKeyboard = false;

    juce::TextButton::focusGained (cause);
}

void KeyboardFocusButton::mouseDown (const juce::MouseEvent& event)
{
    // Cleared and repainted before the base handles the press, so a ring drawn earlier vanishes on
    // click.
    focusFromKeyboard = false;
    repaint();
    juce::TextButton::mouseDown (event);
}

void KeyboardFocusButton::paintKeyboardFocusRing (juce::Graphics& g)
{
    if (focusFromKeyboard && hasKeyboardFocus (false))
    {
        g.setColour (findColour (juce::TextButton::textColourOffId));
        g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 4.0f, 2.0f);
    }
}

} // namespace tavrin
