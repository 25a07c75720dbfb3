#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The sections card's "Auto-Advance" switch: a toggle with an indicator dot, tinted mauve when on.
    Message thread only. */
class AutoAdvanceButton : public juce::TextButton
{
public:
    AutoAdvanceButton();

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoAdvanceButton)
};
