#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** Strict JSON for text that outside programs or users write (the MCP bridge's files, chord presets,
    settings, the theme attachment): a reader that refuses what juce::JSON::parse in JUCE 7 lets through,
    a normal form that makes equal documents hash equally, and the multi-line text JUCE writes.
    Pure functions, callable from any thread. */
struct StrictJson
{
    /** Deepest nesting of arrays and objects the reader accepts; deeper text is refused rather than
        recursed into, so hostile input cannot exhaust the stack. */
    static constexpr int maxDepth = 512;

    /** Most members one object may have: JUCE looks keys up one by one, so an object of half a
        million keys would take minutes to build on the message thread. */
    static constexpr int maxObjectMembers = 10000;

    /** What the reader takes beyond RFC 8259. */
    enum class Extras
    {
        none,
        juce7Escapes   ///< "\a", which JUCE 7's writer uses for the bell character: for files JUCE wrote
    };

    /** Reads UTF-8 JSON text (RFC 8259, one value, white space around it, an optional UTF-8
        byte-order mark). Unlike juce::JSON::parse it refuses trailing text, single quotes, raw
        control characters, text that is not strict UTF-8 (see StrictUtf8), "\u0000", empty keys,
        nesting beyond maxDepth, objects above maxObjectMembers and numbers beyond double's range
        ("3e3333333333", which overflows JUCE's reader), and reads integers that do not fit 64 bits
        as doubles instead of overflowing. Integers become int (when they fit 32 bits) or int64;
        numbers with a fraction or an exponent become doubles, so 1.0 is not an integer. */
    static juce::Result parse (const char* utf8, size_t numBytes, juce::var& result, Extras extras = Extras::none);

    /** As above, for text already in a String (its UTF-8 form is read). */
    static juce::Result parse (const juce::String& text, juce::var& result, Extras extras = Extras::none);

    /** The bridge's normal form of a value: objects get their keys in ascending code-point order,
        whole doubles in the 64-bit range become integers, arrays keep their order. Fails on
        values JSON cannot hold (undefined, binary data, methods, non-finite numbers, objects that
        are not plain DynamicObjects). */
    static juce::Result normalise (const juce::var& value, juce::var& normalised);

    /** JUCE's multi-line JSON text of a value, with at most 15 decimal places and valid escapes (JsonText). */
    static juce::String toText (const juce::var& value);

    /** Size in bytes of a text's UTF-8 form. */
    static size_t utf8Size (const juce::String& text);

    /** True for an integer as the reader produces it (a number written without fraction or exponent). */
    static bool isInteger (const juce::var& value) noexcept { return value.isInt() || value.isInt64(); }
};

} // namespace tavrin
