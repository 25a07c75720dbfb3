#pragma once

#include <juce_core/juce_core.h>

/** The text with every tick length written with a capital "T": a length of "t96" becomes "T96", and so
    does the length of a chord token ("C:t96" becomes "C:T96") or of each token in a progression text.
    A length is what begins the text or follows a ":", after any blanks; nothing else changes.

    The engine reads only "T" as ticks and would play "t96" as one bar, while the editor lets musicians
    type either case: every length the editor stores or hands the processor passes through here.
    Pure; any thread. */
juce::String upperCaseTickLengths (const juce::String& text);
