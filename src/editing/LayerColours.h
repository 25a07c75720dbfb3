#pragma once

#include <juce_graphics/juce_graphics.h>

/*  The colours of the arrangement's layers wherever the editor draws them: Bass and Body take the two accent
    roles the colour rules pick for the current palette, Shimmer is always mauve. The pick compares colours
    across the palette, so it is made once per palette and kept. Message thread only. */

/** The Bass layer's colour in the current theme. */
juce::Colour bassLayerColour();

/** The Body layer's colour in the current theme. */
juce::Colour bodyLayerColour();

/** The Shimmer layer's colour in the current theme. */
juce::Colour shimmerLayerColour();

/** The colour of a layer by role: 1 Bass, 2 Body, 3 Shimmer (anything else is Shimmer's). */
juce::Colour layerColour (int layer);
