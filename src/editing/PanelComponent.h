#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The rounded panel with a title band that the editor's popovers and dialogs are drawn on.
    Message thread only. */
class PanelComponent : public juce::Component
{
public:
    PanelComponent() = default;

    /** Sets the title drawn in the band, and the accessible title screen readers announce. */
    void setTitle (const juce::String& text);

    /** The title drawn in the band. */
    const juce::String& getPanelTitle() const noexcept { return title; }

    void paint (juce::Graphics& g) override;

    /** The height of the title band. */
    static constexpr int headerHeight = 55;

private:
    juce::String title;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelComponent)
};
