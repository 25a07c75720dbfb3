/*
 * Translates output modes to LayerSet bitmasks and back, so a pill click becomes an XOR of one
 * layer bit; the pill display reads the mode number directly.
 */
#include "editor/OutputLayers.h"

#include "editing/LayerSet.h"

namespace
{
    constexpr int bassBit = LayerSet::bass, bodyBit = LayerSet::body, shimmerBit = LayerSet::shimmer;

    /** The layers of a mode; a mode outside 0-6 counts as All. */
    int layersOf (int mode)
    {
        const auto layers = LayerSet::mixedByMode (mode);
        // A zero mask from mixedByMode counts as all three layers.
        return layers != 0 ? layers : LayerSet::all;
    }

    int modeOf (int layers)
    {
        switch (layers)
        {
            case bassBit:               return 1;
            case bodyBit:               return 2;
            case shimmerBit:            return 3;
            case bassBit | bodyBit:     return 4;
            case bassBit | shimmerBit:  return 5;
            case bodyBit | shimmerBit:  return 6;
            default:                    return 0;   // none or all three
        }
    }
}

int outputModeWithoutMissingShimmer (int mode, bool hasShimmer)
{
    // Mode 6 without Shimmer gives 0; mode 4 stays as it is.
    return ! hasShimmer && (layersOf (mode) & shimmerBit) != 0 ? 0 : mode;
}

int toggledOutputMode (int current, int layer)
{
    const auto bit = LayerSet::of (layer);
    // An unknown layer leaves the mode unchanged.
    if (bit == 0)
        return current;

    if (current <= 0 || current > 6)
        return modeOf (bit);

    // Mode 4 with Body clicked leaves Bass alone, mode 1; mode 6 with Bass clicked makes all
    // three, so the result is 0.
    return modeOf (layersOf (current) ^ bit);
}

OutputPillStates outputPillStates (int mode, bool hasShimmer)
{
    OutputPillStates s;
    s.all = mode == 0;
    s.bass = mode == 1 || mode == 4 || mode == 5;
    s.body = mode == 2 || mode == 4 || mode == 6;
    // The Shimmer pill is never lit without Shimmer notes, even when the mode carries Shimmer.
    s.shimmer = hasShimmer && (mode == 3 || mode == 5 || mode == 6);
    s.shimmerEnabled = hasShimmer;
    s.shimmerAlpha = hasShimmer ? 1.0f : 0.45f;
    s.shimmerTooltip = hasShimmer ? "Choose whether MIDI channel 1 includes the Shimmer layer"
                                  : "Shimmer is unavailable for MIDI channel 1 in this progression";
    return s;
}

juce::String outputPillTooltip()
{
    return "Choose which arrangement layers this instance sends on MIDI channel 1";
}
