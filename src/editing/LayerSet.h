#pragma once

/*  Sets of arrangement layers as bit masks: Bass 1, Body 2, Shimmer 4. The piano roll uses them to tell which
    layers hold a note, the output pills which layers channel 1 carries. Pure; any thread. */
namespace LayerSet
{
    constexpr int bass = 1, body = 2, shimmer = 4, all = 7;

    /** The bit of a layer (1 Bass, 2 Body, 3 Shimmer); 0 for anything else. */
    constexpr int of (int layer) noexcept   { return layer >= 1 && layer <= 3 ? 1 << (layer - 1) : 0; }

    /** How many layers the set holds. */
    constexpr int count (int set) noexcept  { return (set & 1) + ((set >> 1) & 1) + ((set >> 2) & 1); }

    /** The layers channel 1 carries in an output layer mode (0 All ... 6 Body + Shimmer); none outside 0-6.
        Read from the processor's own map, so the editor never disagrees with what plays. */
    int mixedByMode (int outputLayerMode);
}
