#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The output pills and the tinted option toggles: a soft fill and, when on, an outline in the toggle's tint.
    Message thread only; declared before the widgets that use it. */
class OutputPillLookAndFeel : public juce::LookAndFeel_V4
{
public:
    OutputPillLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background,
                               bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputPillLookAndFeel)
};
