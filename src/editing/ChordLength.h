#pragma once

#include <juce_core/juce_core.h>

/*  The length of the chord being edited: which text is in force, how "−" and "+" step it through the
    duration chips, and which chip it matches. Lengths are bars ("0.5", "3") or ticks ("T96").
    Pure functions; message thread in practice. */

/** The text up to its first blank, trimmed ("2 bars" gives "2"). */
juce::String firstWordOf (const juce::String& text);

/** The length a chord text carries: the field's first word when it is a valid length, else the stored
    length when valid, else "1". A field that shows the stored length as its label or in another spelling
    ("0.50" for "0.5", "t96" for "T96") gives the stored text, so an unchanged chord keeps its text; any
    other tick length is written with a capital "T", the only form the engine reads as ticks. */
juce::String durationInForce (const juce::String& fieldText, const juce::String& storedText);

/** A length in bars for stepping: a tick length counts as 1 bar. */
double durationInBars (const juce::String& length);

/** The next duration chip value below (up = false) or above the length, "0.25" or "8" past the ends. */
juce::String steppedDuration (const juce::String& length, bool up);

/** Whether "−" can still shorten the length (above 0.25 bar). */
bool canShortenDuration (const juce::String& length);

/** Whether "+" can still lengthen the length (below 8 bars). */
bool canLengthenDuration (const juce::String& length);

/** The index of the duration chip the length matches (bars within 0.0001; a tick length only by its text,
    ignoring case), or -1. */
int durationChipIndex (const juce::String& length);
