/*
 * Maps each chip to its text, export layer and icon, and decides whether it can be used; All's
 * values sit after each switch as the shared fallback.
 */
#include "editor/ClipChips.h"

juce::String clipChipLabel (ClipChip chip)
{
    switch (chip)
    {
        case ClipChip::bass:    return "Bass";
        case ClipChip::body:    return "Body";
        case ClipChip::shimmer: return "Shimmer";
        // All breaks out to the return below, which also catches any value outside the enum.
        case ClipChip::all:     break;
    }

    return "All";
}

int clipChipLayer (ClipChip chip)
{
    switch (chip)
    {
        case ClipChip::bass:    return 1;
        case ClipChip::body:    return 2;
        case ClipChip::shimmer: return 3;
        case ClipChip::all:     break;
    }

    return 0;
}

bool clipChipEnabled (ClipChip chip, bool isFollower, bool anyValidChord, bool shimmerSwitchedOn, bool hasShimmerNotes)
{
    // A follower, or a progression with no valid chord, disables every chip, Shimmer included.
    if (isFollower || ! anyValidChord)
        return false;

    // Only Shimmer needs both the layer switched on and notes in it; switched on but empty gives
    // false.
    return chip != ClipChip::shimmer || (shimmerSwitchedOn && hasShimmerNotes);
}

float clipChipAlpha (bool enabled)
{
    return enabled ? 1.0f : 0.3f;
}

juce::String clipChipTooltip (ClipChip chip, bool hasShimmerNotes)
{
    // An empty Shimmer layer says why instead of offering drag and copy.
    if (chip == ClipChip::shimmer && ! hasShimmerNotes)
        return "Shimmer MIDI clip is unavailable for this progression";

    return "Drag " + clipChipLabel (chip) + " MIDI clip | Right-click: copy or save";
}

juce::String clipChipIconSvg (juce::Colour fill)
{
    // toDisplayString (false) gives the hex digits without alpha, after the "#" written here.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path fill=\"#"
         + fill.toDisplayString (false)
         + "\" d=\"M12 2C11.45 2 11 2.45 11 3V14.59L7.71 11.29C7.32 10.9 6.69 10.9 6.29 11.29C5.9 11.68 5.9 12.32 6.29 "
           "12.71L11.29 17.71C11.68 18.1 12.32 18.1 12.71 17.71L17.71 12.71C18.1 12.32 18.1 11.68 17.71 11.29C17.32 "
           "10.9 16.68 10.9 16.29 11.29L13 14.59V3C13 2.45 12.55 2 12 2ZM5 20C4.45 20 4 20.45 4 21C4 21.55 4.45 22 5 "
           "22H19C19.55 22 20 21.55 20 21C20 20.45 19.55 20 19 20H5Z\"/></svg>";
}
