#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** JSON text without any blank: no space after ":" or ",", no line breaks.

    Replaces juce::JSON::toString (value, true), whose one-line form in JUCE 7.0.5 writes ": " and ", ".
    Files that readers split at a fixed byte sequence (such as ,"payload":) need the compact form.
    Strings are escaped as JUCE's writer does but with valid escapes only (JsonText), numbers are
    written as JUCE writes them; void, undefined and non-finite numbers become null, so the text is always valid JSON.
    Pure functions, callable from any thread. */
struct CompactJson
{
    /** The compact text of a value. */
    static juce::String toString (const juce::var& value);

    /** Appends the compact text of a value to a stream. */
    static void write (juce::OutputStream& out, const juce::var& value);
};

} // namespace tavrin
