/*
 * Copies the text one character at a time, capitalising a lower-case t only where a length may
 * begin.
 */
#include "editing/TickLength.h"

juce::String upperCaseTickLengths (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());

    bool atLengthStart = true;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        auto c = *p;

        if (atLengthStart && c == 't')
            c = 'T';

        // Blanks leave the flag as it is, so in "C: t96" the t still counts as a length start.
        if (c == ':')
            atLengthStart = true;
        else if (! juce::CharacterFunctions::isWhitespace (c))
            atLengthStart = false;

        result << juce::String::charToString (c);
    }

    return result;
}
