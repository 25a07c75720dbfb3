/*
 * Paints the harmonic option toggles from a single tint per button, read from buttonOnColourId.
 * tavrin::toggleColours turns the tint and the toggle state into fill, indicator and text colours.
 * drawButtonBackground draws the chip, its outline and an indicator dot 10 px from the left.
 * drawButtonText places the label to the right of that dot.
 */
#include "editing/HarmonicOptionButtonLookAndFeel.h"

#include "kit/interface/ColourRules.h"
#include "kit/juce7/Fonts.h"

juce::Colour HarmonicOptionButtonLookAndFeel::tintOf (const juce::Button& button)
{
    return button.findColour (juce::TextButton::buttonOnColourId);
}

void HarmonicOptionButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                            bool highlighted, bool down)
{
    const auto on = button.getToggleState();
    const auto tint = tintOf (button);
    const auto toggle = tavrin::toggleColours (on, highlighted, down, tint);
    const auto area = button.getLocalBounds().toFloat().reduced (0.5f);

    // A disabled chip fades its fill to 0.48 alpha; its text uses 0.45.
    g.setColour (toggle.currentFill.withAlpha (button.isEnabled() ? 1.0f : 0.48f));
    g.fillRoundedRectangle (area, 4.0f);

    if (on)
    {
        g.setColour (tint.withAlpha (0.74f));
        g.drawRoundedRectangle (area, 4.0f, 1.1f);
    }
    else
    {
        g.setColour (tavrin::currentTheme().colour (tavrin::theme::overlay2).withAlpha (0.7f));
        g.drawRoundedRectangle (area, 4.0f, 1.0f);
    }

    // An 8 px dot, vertically centred.
    const juce::Rectangle<float> indicator (10.0f, (float) button.getHeight() / 2.0f - 4.0f, 8.0f, 8.0f);
    g.setColour (toggle.indicator);

    if (on)
        g.fillEllipse (indicator);
    else
        g.drawEllipse (indicator.reduced (0.5f), 1.0f);
}

void HarmonicOptionButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const auto toggle = tavrin::toggleColours (button.getToggleState(), highlighted, down, tintOf (button));
    const auto w = button.getWidth();
    const auto h = button.getHeight();
    // lead is where the text starts. At width 127: jmin (111, 14) + 8 = 22, and the text box is
    // 111 - 14 = 97 wide, spanning 22 to 119. Narrow buttons shrink both, and the width never
    // drops below zero.
    const auto lead = juce::jmin (w - 16, 14) + 8;

    // The font scales with height up to 14 px: a 28 px button gives 0.58 * 28 = 16.24, capped to
    // 14.
    g.setFont (tavrin::makeFont (juce::jmin (0.58f * (float) h, 14.0f), true));
    g.setColour (toggle.text.withAlpha (button.isEnabled() ? 1.0f : 0.45f));
    g.drawFittedText (button.getButtonText(), lead, 0, juce::jmax (w - 16 - juce::jmin (w - 16, 14), 0), h,
                      juce::Justification::centred, 1);
}
