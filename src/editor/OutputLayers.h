#pragma once

#include <juce_core/juce_core.h>

/*  Which layers MIDI channel 1 carries, as the output pills show and change it. Modes: 0 All, 1 Bass, 2 Body,
    3 Shimmer, 4 Bass + Body, 5 Bass + Shimmer, 6 Body + Shimmer. Pure. */

/** Without Shimmer notes a mode that carries Shimmer falls back to All. */
int outputModeWithoutMissingShimmer (int mode, bool hasShimmer);

/** The mode after a click on a layer's pill (1 Bass, 2 Body, 3 Shimmer): from All that layer alone; otherwise
    the layer joins or leaves, and no layer or all three is All. */
int toggledOutputMode (int current, int layer);

/** How the pills show a mode. */
struct OutputPillStates
{
    bool all = false, bass = false, body = false, shimmer = false;
    bool shimmerEnabled = false;
    float shimmerAlpha = 1.0f;
    juce::String shimmerTooltip;
};

OutputPillStates outputPillStates (int mode, bool hasShimmer);

/** The tooltip every pill but Shimmer carries. */
juce::String outputPillTooltip();
