#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The editor's 600 x 860 logical content, scaled as a whole to the window. It paints the window's
    background, the header divider and the cards behind the widgets, and the glow around an open chord
    popover over them. Message thread only. */
class ContentWrapper : public juce::Component
{
public:
    ContentWrapper();

    /** The rectangles painted behind the widgets, as the layout stored them. */
    struct Painted
    {
        juce::Rectangle<int> divider, sectionsCard, outputsCard, statusCard, arrangementPanel, popoverHighlight;
        /** The highlight shows only while the popover is open and no dialog covers it. */
        bool highlightShown = false;
    };

    void setPainted (const Painted& newPainted);
    const Painted& getPainted() const noexcept { return painted; }

    /** Called from resized(); the editor lays its content out. */
    std::function<void()> onResized;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

private:
    Painted painted;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentWrapper)
};
