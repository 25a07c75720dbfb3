#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** SHA-256 of a block of bytes, as 64 lower-case hexadecimal digits.

    The plug-in links no juce_cryptography (adding the module would rebuild every JUCE source of
    every checkout), so the bridge's content revisions use this small implementation instead.
    Pure function, callable from any thread. */
juce::String sha256Hex (const void* data, size_t numBytes);

/** SHA-256 of a text's UTF-8 bytes (no terminating zero). */
juce::String sha256Hex (const juce::String& text);

} // namespace tavrin
