#pragma once

#include "kit/interface/SmoothViewport.h"

/** The piano roll's scrolling frame: a rounded mantle well with masked corners and a fine outline. It
    repaints the roll when scrolled (the roll's header band follows the scroll position). Message thread only. */
class PianoRollViewport : public tavrin::SmoothViewport
{
public:
    PianoRollViewport();

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoRollViewport)
};
