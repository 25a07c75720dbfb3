#pragma once

#include "kit/interface/ColourRules.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The "MIDI routing" card: which MIDI channel carries which layer and what the layer controls do.
    All text is painted; the only child is Close. The owner shows, places and hides it.
    Message thread only. */
class ArrangementHelpComponent : public juce::Component
{
public:
    ArrangementHelpComponent();

    /** Called when Close is clicked; the owner hides the card. */
    std::function<void()> onClose;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The Close button (for the owner's focus order and for tests). */
    juce::TextButton& getCloseButton() noexcept { return closeButton; }

private:
    tavrin::AccentPair headingPair();

    juce::TextButton closeButton { "Close" };
    int pairPalette = -1;
    tavrin::AccentPair pair {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArrangementHelpComponent)
};
