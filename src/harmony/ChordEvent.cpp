/*
 * Maps each harmonic marker to the brace text it is written with inside a progression token.
 */
#include "harmony/ChordEvent.h"

juce::String harmonicMarkerText (HarmonicMarker marker)
{
    switch (marker)
    {
        case HarmonicMarker::FifthOfFifth:      return "{V/V}";
        case HarmonicMarker::TritoneSub:        return "{TT}";
        case HarmonicMarker::ChromaticMediant:  return "{CM}";
        case HarmonicMarker::None:
        default:                                return {};
    }
}
