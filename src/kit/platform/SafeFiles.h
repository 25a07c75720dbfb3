#pragma once

#include <juce_core/juce_core.h>

#include <functional>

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

    /** Makes a folder that only its owner may enter: creates it with owner-only permissions, or accepts
        an existing one only when it is a real folder (not a symbolic link) that this user owns, and
        then takes group and other permissions away. The parent must exist. False, touching nothing
        that is not ours, for a link, another user's folder or a failure. */
    static bool makeOwnerOnlyFolder (const juce::File& folder);

private:
    /** The platform-free rest of readRegularFile, once a platform body has opened the regular file of
        `size` bytes: reads it with readSome (up to n bytes into the buffer; 0 at the end, negative on
        an error), catching a file that grew past maxBytes meanwhile. */
    static ReadStatus readOpened (juce::int64 size, juce::int64 maxBytes, juce::MemoryBlock& out,
                                  const std::function<juce::int64 (void* buffer, size_t n)>& readSome);
};

} // namespace tavrin
