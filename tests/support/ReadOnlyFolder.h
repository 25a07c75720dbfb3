#pragma once

#include <juce_core/juce_core.h>

/** Makes a folder refuse new files for the lifetime of this object, also for a privileged user:
    it removes the write bits, and where they are not enough (root) it sets the file system's
    immutable flag (Linux) or an access entry denying everyone new files (Windows; ReadOnlyFolder_<platform>.cpp). Tests that need a failing write check `isEffective()` and skip otherwise. */
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder (const juce::File& folder);
    ~ReadOnlyFolder();

    /** True when creating a file in the folder now fails. */
    bool isEffective() const noexcept { return effective; }

private:
    bool refusesNewFiles() const;

    /** The platform's flag that refuses changes even to a privileged user; false where there is none. */
    static bool setImmutable (const juce::File& folder, bool shouldBeImmutable);

    juce::File folder;
    bool immutableSet = false;
    bool effective = false;

    JUCE_DECLARE_NON_COPYABLE (ReadOnlyFolder)
};
