/*
 * Holds the platform-free reading loop that both platform bodies of readRegularFile end in, after
 * they have opened a regular file and taken its size.
 */
#include "kit/platform/SafeFiles.h"

#include <algorithm>

namespace tavrin
{

SafeFiles::ReadStatus SafeFiles::readOpened (juce::int64 size, juce::int64 maxBytes, juce::MemoryBlock& out,
                                             const std::function<juce::int64 (void*, size_t)>& readSome)
{
    // A size of 0 is reported as empty without any read, even if the file has grown since.
    if (size == 0)
        return ReadStatus::empty;

    if (size > maxBytes)
        return ReadStatus::tooLarge;

    // Read one byte past the limit so a file that grew since its size was taken is still caught.
    out.setSize ((size_t) std::min (size, maxBytes) + 1, false);
    size_t total = 0;

    for (;;)
    {
        if (total == out.getSize())
        {
            // A full buffer already holding maxBytes + 1 bytes proves the file is too large, so
            // reading stops there; otherwise it grows to twice its size, capped at maxBytes + 1.
            if ((juce::int64) total > maxBytes)
                break;

            out.setSize (std::min (total * 2, (size_t) maxBytes + 1), false);
        }

        const auto n = readSome (static_cast<char*> (out.getData()) + total, out.getSize() - total);

        if (n < 0)
            return ReadStatus::unreadable;

        if (n == 0)
            break;

        total += (size_t) n;
    }

    out.setSize (total, false);

    if (total == 0)
        return ReadStatus::empty;

    // The extra byte is the only way total can exceed maxBytes, which marks a file that grew past
    // the limit during the read.
    return (juce::int64) total > maxBytes ? ReadStatus::tooLarge : ReadStatus::ok;
}

} // namespace tavrin
