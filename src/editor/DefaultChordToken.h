#pragma once

#include "harmony/ProgressionTokens.h"

/** The chord a new chord starts as: the tonic chord of the current key and scale, or a major triad on the key
    when the scale offers none. A key that is not a note name counts as C. */
ProgressionToken makeDefaultChordToken (const juce::String& rootKey, const juce::String& scaleName);

/** The key root the editor works in: the trimmed key, or "C" when it is not a note name. */
juce::String workingKeyRoot (const juce::String& rootKey);
