#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** Asks the system to put a file's bytes on the disk before returning, so that a rename done afterwards
    never exposes an empty or partial file after a power cut. False when the file cannot be opened or the
    system reports a failure. Any thread. */
bool syncFileToDisk (const juce::File& file);

/** Asks the system to put a folder's entries (a file just renamed into it) on the disk. On Windows the
    file system journals renames itself and this returns true. Any thread. */
bool syncFolderToDisk (const juce::File& folder);

} // namespace tavrin
