#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A duration chip: its label and the duration text it writes (in bars). */
struct DurationChip
{
    juce::String label;
    juce::String value;
};

/** The six duration chips in order, 0.25 to 8 bars. Built on first use, then read-only. */
const std::vector<DurationChip>& durationChips();

/** True for a usable duration text: "T" or "t" with a tick count above 0, or a number of bars above 0.
    Numbers are read leniently (leading numeric characters); a non-finite value is not usable.
    Pure; message thread in practice. */
bool isValidDuration (const juce::String& text);

/** The chip label of a duration ("0.5" gives "0.50 bar"), a tick text unchanged, otherwise the text
    with " bar" or " bars". Pure. */
juce::String durationChipLabel (const juce::String& text);

/** A bar count for the status line and layout: "1 bar", "10 bars", "1.5 bars", "0 bars" for
    nothing (and for a non-finite value). Pure. */
juce::String formatBarCount (double bars);
