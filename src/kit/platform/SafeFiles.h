#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** File access for folders that other programs write into: reads that never follow a symbolic
    link and never block on a pipe or device, and write permission granted to the owner only.
    Any thread; no state. */
struct SafeFiles
{
    enum class ReadStatus
    {
        ok,
        empty,        ///< a regular file of size 0
        tooLarge,     ///< a regular file above the limit; nothing was read
        unreadable    ///< missing, a symbolic link, not a regular file, or a read error
    };

    /** Reads a whole regular file of at most maxBytes into out. The file is opened without
        following a symbolic link and without blocking, and checked to be a regular file on the
        opened handle, so a link, pipe or device swapped in meanwhile is refused. */
    static ReadStatus readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& out);

    /** Clears the read-only state of a file or folder for its owner alone. JUCE's setReadOnly (false)
        adds write permission for group and others too, which would open the folder to other users. */
    static bool makeWritableByOwner (const juce::File& file);
};

} // namespace tavrin
