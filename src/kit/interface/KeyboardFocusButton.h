#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrin
{

/** A text button that shows a focus ring only while the focus it holds came from the Tab key, so a
    click never leaves a ring behind. The kit's compact menu buttons (display, theme) derive from it
    and call paintKeyboardFocusRing at the end of their paintButton. Message thread only. */
class KeyboardFocusButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    void focusGained (FocusChangeType cause) override;
    void mouseDown (const juce::MouseEvent& event) override;

protected:
    /** The ring in the button's text colour, when the keyboard brought the focus and it is still here. */
    void paintKeyboardFocusRing (juce::Graphics& g);

private:
    bool focusFromKeyboard = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardFocusButton)
};

} // namespace tavrin
