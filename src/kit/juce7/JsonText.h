#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** JSON text that every JSON reader accepts.

    JUCE 7.0.5's writer (juce::JSON::toString, juce::JSON::escapeString) writes U+0007 as "\a", an
    escape JSON does not have: a name holding it would make the whole file or message unreadable,
    our own strict reader included. These give JUCE's text with that one escape written "\u0007";
    every other control character JUCE already writes as \n, \t, \b, \f, \r or \u00XX.
    Everything the product writes as JSON for a file or a peer goes through here or CompactJson.
    Pure functions, callable from any thread. */
struct JsonText
{
    /** juce::JSON::toString (value, allOnOneLine, maximumDecimalPlaces), with valid escapes. */
    static juce::String toString (const juce::var& value, bool allOnOneLine, int maximumDecimalPlaces = 15);

    /** juce::JSON::escapeString (text), with valid escapes: the body of a JSON string, without quotes. */
    static juce::String escapeString (const juce::String& text);

    /** Rewrites JUCE's "\a" escapes in JSON text written by JUCE as "\u0007"; the rest stays as it is. */
    static juce::String withValidEscapes (const juce::String& json);
};

} // namespace tavrin
