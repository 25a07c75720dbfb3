#pragma once

#include "editing/LayerSet.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

/*  How the piano roll draws one note of one chord: a cell split into a stripe per layer that plays the note,
    so a musician sees at a glance which of Bass, Body and Shimmer hold it and which of them the main output
    (channel 1) carries. Pure functions; any thread. */

/** One stripe of a note cell: where, which layer's colour at which alpha, and which corners are rounded. */
struct NoteStripe
{
    juce::Rectangle<float> area;
    int layer = 0;   // 1 Bass, 2 Body, 3 Shimmer
    float alpha = 0.0f;
    bool roundTopLeft = false, roundTopRight = false, roundBottomLeft = false, roundBottomRight = false;
};

/** The stripes of one note cell, top to bottom, with whether the cell is first backed in the background
    colour (so the 1 px gaps between stripes show as gaps). */
struct NoteCellStripes
{
    std::array<NoteStripe, 3> stripes {};
    int count = 0;
    bool backed = false;
};

/** The corner radius of note cells and their stripes. */
constexpr float noteCellCorner = 2.0f;

/** Splits a note cell: the layers drawn are the mixed ones that hold the note, or all that hold it when the
    main output carries none of them (those sound on the layer channels only and are drawn faint). Stripes run
    Shimmer, Body, Bass from the top; corners are rounded only on the cell's outside, and stay square on a side
    where the note continues from or into a neighbouring chord. An empty cell or layer set gives no stripes. */
NoteCellStripes noteCellStripes (juce::Rectangle<float> cell, int allLayers, int mixedLayers,
                                 bool continuesFromPrevious, bool continuesIntoNext);
