#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** The property as text when it is a JSON string, else empty: web answers and settings are not
    trusted to hold the types they should. */
juce::String stringField (const juce::var& object, const juce::Identifier& key);

/** Keeps letters, digits, space and "._()+-", trims, and drops leading punctuation: the form in which
    host names and versions travel in the kit's web payloads. */
juce::String keepPayloadCharacters (const juce::String& text);

} // namespace tavrin
