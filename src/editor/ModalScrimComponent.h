#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The full-size layer behind an overlay or dialog: it dims what lies below (or stays clear) and catches
    every click, so nothing under it reacts while the overlay is open. Message thread only. */
class ModalScrimComponent : public juce::Component
{
public:
    ModalScrimComponent() = default;

    /** Called with each press on the scrim; the owner decides whether it closes anything. */
    std::function<void (const juce::MouseEvent&)> onClick;

    /** Whether the scrim dims what lies below; a clear scrim only catches clicks. */
    void setDimming (bool shouldDim);
    bool isDimming() const noexcept { return dimming; }

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    bool dimming = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalScrimComponent)
};
