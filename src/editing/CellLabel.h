#pragma once

#include <juce_core/juce_core.h>

/** What the piano roll writes in one chord's header cell. The editor builds one per chord from the
    progression's tokens; an empty field means "take it from the compiled chord" (the roll fills it in).
    A plain value. */
struct CellLabel
{
    /** How the chord sits in the section's scale: not checked, inside it, or outside it. */
    enum Kind
    {
        unchecked = 0,
        insideScale = 1,
        outsideScale = 2
    };

    juce::String symbol;
    juce::String marker;
    juce::String bars;
    int kind = unchecked;

    bool operator== (const CellLabel& other) const
    {
        return symbol == other.symbol && marker == other.marker && bars == other.bars && kind == other.kind;
    }

    bool operator!= (const CellLabel& other) const   { return ! operator== (other); }
};
