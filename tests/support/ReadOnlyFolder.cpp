/*
 * Locks the folder with write bits first, adding the immutable flag only when a probe still
 * succeeds; the destructor undoes both in reverse.
 */
#include "support/ReadOnlyFolder.h"

ReadOnlyFolder::ReadOnlyFolder (const juce::File& folderToLock)
    : folder (folderToLock)
{
    folder.setReadOnly (true);

    if (! refusesNewFiles())
        immutableSet = setImmutable (folder, true);

    effective = refusesNewFiles();
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (immutableSet)
        setImmutable (folder, false);

    folder.setReadOnly (false);
}

bool ReadOnlyFolder::refusesNewFiles() const
{
    // A uniquely named probe; failing to create it means refusal.
    const auto probe = folder.getNonexistentChildFile ("probe", ".tmp", false);

    if (probe.create().failed())
        return true;

    probe.deleteFile();
    return false;
}
