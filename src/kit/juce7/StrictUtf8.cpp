/*
 * Decodes and validates UTF-8 one sequence at a time. decode reads one sequence and returns its
 * length, or 0 when the bytes are refused. isValid walks a whole range with it, and toString
 * validates the bytes, drops a byte-order mark and builds a juce::String.
 */
#include "kit/juce7/StrictUtf8.h"

namespace tavrin
{

int StrictUtf8::decode (const unsigned char* data, const unsigned char* end, juce::juce_wchar& code) noexcept
{
    if (data >= end)
        return 0;

    const auto lead = *data;
    int length = 0;
    juce::juce_wchar c = 0, minimum = 0;

    // Lead bytes 0xc0 and 0xc1 could only start overlong two-byte forms, and leads of 0xf5 and
    // above exceed U+10FFFF, so both are refused at once. Example: E2 82 AC accumulates 0x2, then
    // 0x82, then 0x20AC.
    if (lead < 0x80)                        { c = lead;        length = 1; minimum = 0; }
    else if (lead >= 0xc2 && lead <= 0xdf)  { c = lead & 0x1f; length = 2; minimum = 0x80; }
    else if (lead >= 0xe0 && lead <= 0xef)  { c = lead & 0x0f; length = 3; minimum = 0x800; }
    else if (lead >= 0xf0 && lead <= 0xf4)  { c = lead & 0x07; length = 4; minimum = 0x10000; }
    else                                    return 0;

    if (end - data < length)
        return 0;

    for (int i = 1; i < length; ++i)
    {
        if ((data[i] & 0xc0) != 0x80)
            return 0;

        c = (c << 6) | (data[i] & 0x3f);
    }

    // minimum catches overlong three- and four-byte forms: for example, E0 80 80 decodes to 0,
    // which is below 0x800.
    if (c < minimum || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff) || c == 0 || c == 0xfffe || c == 0xffff)
        return 0;

    code = c;
    return length;
}

bool StrictUtf8::isValid (const void* data, size_t numBytes) noexcept
{
    const auto* p = static_cast<const unsigned char*> (data);
    const auto* end = p + numBytes;

    while (p < end)
    {
        // Plain ASCII runs are the common case.
        if (*p != 0 && *p < 0x80)
        {
            ++p;
            continue;
        }

        juce::juce_wchar ignored;
        const auto length = decode (p, end, ignored);

        if (length == 0)
            return false;

        p += length;
    }

    return true;
}

bool StrictUtf8::toString (const void* data, size_t numBytes, juce::String& result)
{
    const auto* bytes = static_cast<const char*> (data);

    if (numBytes >= 3 && (unsigned char) bytes[0] == 0xef && (unsigned char) bytes[1] == 0xbb && (unsigned char) bytes[2] == 0xbf)
    {
        bytes += 3;
        numBytes -= 3;
    }

    // fromUTF8 takes an int length, so ranges larger than INT_MAX bytes are refused.
    if (! isValid (bytes, numBytes) || numBytes > (size_t) std::numeric_limits<int>::max())
        return false;

    result = juce::String::fromUTF8 (bytes, (int) numBytes);
    return true;
}

bool StrictUtf8::toString (const juce::MemoryBlock& bytes, juce::String& result)
{
    return toString (bytes.getData(), bytes.getSize(), result);
}

} // namespace tavrin
