#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The Bass, Body and Shimmer tabs: a soft fill, an accent outline and an accent bar on the selected tab.
    Message thread only; declared before the tabs. */
class RoleTabLookAndFeel : public juce::LookAndFeel_V4
{
public:
    RoleTabLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background,
                               bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoleTabLookAndFeel)
};
