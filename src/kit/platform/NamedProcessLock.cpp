/*
 * Takes a cross-process lock held through a "<legal name>.lock" file in the given folder, and lets
 * the same object enter it again by counting. The native handle and the re-entry count change
 * together under one critical section; the handle comes from take, and resetting it releases the
 * lock, which the destructor also does.
 */
#include "kit/platform/NamedProcessLock.h"

#include "kit/services/ApplicationDataFolder.h"

namespace tavrin
{

NamedProcessLock::NamedProcessLock (const juce::String& nameToUse, const juce::File& folder)
    : name (nameToUse),
      lockFile (folder.getFullPathName().isEmpty() ? juce::File()
                                                   : folder.getChildFile (juce::File::createLegalFileName (nameToUse) + ".lock"))
{
}

NamedProcessLock::~NamedProcessLock()
{
    const juce::ScopedLock sl (lock);
    native.reset();
    reentryCount = 0;
}

bool NamedProcessLock::enter (int timeOutMs)
{
    const juce::ScopedLock sl (lock);

    if (native != nullptr)
    {
        ++reentryCount;
        return true;
    }

    // createFolder, not createDirectory: another process starting at the same moment may create a parent.
    if (lockFile.getFullPathName().isEmpty() || createFolder (lockFile.getParentDirectory()).failed())
        return false;

    // A null result leaves native empty, so a later enter tries afresh.
    native = take (lockFile, name, timeOutMs);

    if (native == nullptr)
        return false;

    reentryCount = 1;
    return true;
}

void NamedProcessLock::exit()
{
    const juce::ScopedLock sl (lock);

    if (native == nullptr)
    {
        jassertfalse; // exit without a matching enter
        return;
    }

    // Two enters need two exits: the count goes 2, 1, 0, and only at 0 is the lock let go.
    if (--reentryCount <= 0)
    {
        native.reset();
        reentryCount = 0;
    }
}

bool NamedProcessLock::isHeld() const noexcept
{
    const juce::ScopedLock sl (lock);
    return native != nullptr;
}

} // namespace tavrin
