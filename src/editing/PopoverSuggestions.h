#pragma once

#include <juce_core/juce_core.h>

/** One chord idea of the chord edit popover, in rank order: its roman-numeral label (with an accidental
    outside the scale), the chord, its root and quality, why it fits, and whether its root lies outside the
    key's scale. */
struct PopoverSuggestion
{
    juce::String label;
    juce::String chordName;
    juce::String root;
    juce::String quality;
    juce::String description;
    bool outsideKey = false;
};
