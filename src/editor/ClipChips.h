#pragma once

#include <juce_graphics/juce_graphics.h>

/*  The four MIDI clip chips (All, Bass, Body, Shimmer): when each can be used, what it says, and its icon. Pure. */

enum class ClipChip { all, bass, body, shimmer };

/** "All", "Bass", "Body" or "Shimmer": the chip's label in file names, messages and tooltips. */
juce::String clipChipLabel (ClipChip chip);

/** The chip's layer for export (1 Bass, 2 Body, 3 Shimmer; 0 for the whole arrangement). */
int clipChipLayer (ClipChip chip);

/** Whether a chip can be used: never for a follower; only with a valid chord; Shimmer also needs the Shimmer
    layer switched on (top or colour notes) and notes in it. */
bool clipChipEnabled (ClipChip chip, bool isFollower, bool anyValidChord, bool shimmerSwitchedOn, bool hasShimmerNotes);

/** Alpha 1.0 when enabled, 0.3 when not. */
float clipChipAlpha (bool enabled);

juce::String clipChipTooltip (ClipChip chip, bool hasShimmerNotes);

/** The download arrow as an SVG document, filled with the colour (no alpha). */
juce::String clipChipIconSvg (juce::Colour fill);
