/*
 * Gives each arrangement layer its colour. Bass and Body read the two slots chosen by
 * chooseAccentColourPair, cached per palette index so the choice is made again only after a
 * palette change.
 */
#include "editing/LayerColours.h"

#include "kit/interface/ColourRules.h"

namespace
{
    /** The accent pair of the current palette, picked again only when the palette changes. */
    tavrin::AccentPair layerAccentPair()
    {
        // These statics are shared by every caller and are not guarded. cachedPalette starts at
        // -1, so the first call makes the choice.
        static int cachedPalette = -1;
        static tavrin::AccentPair cached {};

        const auto palette = tavrin::currentTheme().paletteIndex;
        if (palette != cachedPalette)
        {
            cached = tavrin::chooseAccentColourPair();
            cachedPalette = palette;
        }

        return cached;
    }
}

juce::Colour bassLayerColour()
{
    return tavrin::currentTheme().colour (layerAccentPair().first);
}

juce::Colour bodyLayerColour()
{
    return tavrin::currentTheme().colour (layerAccentPair().second);
}

juce::Colour shimmerLayerColour()
{
    return tavrin::currentTheme().colour (tavrin::theme::mauve);
}

juce::Colour layerColour (int layer)
{
    switch (layer)
    {
        case 1:  return bassLayerColour();
        case 2:  return bodyLayerColour();
        default: return shimmerLayerColour();
    }
}
