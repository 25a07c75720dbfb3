#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws the Mood Generator's four harmonic-option toggles: a rounded chip with an indicator dot
    (filled when on, a ring when off) and bold centred text, in colours the colour rules derive from
    each toggle's tint. The tint is the button's `TextButton::buttonOnColourId`.
    Message thread only (reads the current theme). */
class HarmonicOptionButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    HarmonicOptionButtonLookAndFeel() = default;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;

    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

    /** The tint a toggle's colours are derived from. */
    static juce::Colour tintOf (const juce::Button& button);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarmonicOptionButtonLookAndFeel)
};
