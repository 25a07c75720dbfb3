#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** The one check every byte string from outside (a file, a host's state, a peer, a client's request)
    passes before a juce::String is made of it.

    JUCE 7.0.5 trusts its UTF-8: CharPointer_UTF8::isValidString accepts five- and six-byte forms, and a
    String made of bytes that end inside a sequence, or of such long forms, reads past the end of its
    buffer when it is later walked (substring, length). This check follows RFC 3629 strictly: no overlong
    forms, no surrogates (U+D800..U+DFFF), nothing above U+10FFFF, no sequence cut off by the end. It also
    refuses U+0000, which would silently end a juce::String, and the non-characters U+FFFE and U+FFFF,
    which no text of ours holds and XML forbids (so every reader treats them alike).

    Pure functions, callable from any thread. */
struct StrictUtf8
{
    /** True when the bytes are text by the rules above. An empty range is valid. */
    static bool isValid (const void* data, size_t numBytes) noexcept;

    /** The text of valid bytes (a leading UTF-8 byte-order mark dropped), or false and `result` left
        unchanged. */
    static bool toString (const void* data, size_t numBytes, juce::String& result);

    /** As toString, for a whole memory block. */
    static bool toString (const juce::MemoryBlock& bytes, juce::String& result);

    /** The length of the valid sequence starting at `data` (1 to 4), or 0 when the bytes there are not a
        valid sequence by the rules above. `code` receives the code point. */
    static int decode (const unsigned char* data, const unsigned char* end, juce::juce_wchar& code) noexcept;
};

} // namespace tavrin
