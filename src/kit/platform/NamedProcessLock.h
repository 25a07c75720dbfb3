#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** A named lock that excludes other processes and other lock objects of the same name in this process.

    Replaces juce::InterProcessLock, whose Linux form reports success without locking when it cannot
    open its file, keeps its file in a folder shared by all users and only excludes other processes.
    On Linux the lock is a file "<name>.lock" in the given folder (created on demand). On Windows it
    is the named mutex juce::InterProcessLock takes for the same name, so a process locking the name
    through JUCE (the maker's other plug-ins) and this lock exclude each other; the file is made there
    too, so both fail alike where it cannot be. Every failure to create, open or lock fails the enter:
    callers can rely on holding the lock after a true.

    One object is used by one thread at a time; enter and exit nest on the same object. */
class NamedProcessLock
{
public:
    /** The lock file is `folder`/`name`.lock, with the name made a legal file name. */
    NamedProcessLock (const juce::String& name, const juce::File& folder);

    /** Exits when still held. */
    ~NamedProcessLock();

    /** Tries to take the lock, polling until `timeOutMs` (0 = one try, negative = no time-out).
        Returns true when the lock is held; false on time-out or any error. */
    bool enter (int timeOutMs);

    /** Releases one enter; the lock is given up when the last one is released. */
    void exit();

    /** True while this object holds the lock. */
    bool isHeld() const noexcept;

    /** The file whose lock is taken. */
    const juce::File& getLockFile() const noexcept { return lockFile; }

    /** Scoped form: enters on construction, exits on destruction when the enter succeeded. */
    class ScopedEnter
    {
    public:
        ScopedEnter (NamedProcessLock& lockToUse, int timeOutMs)
            : lock (lockToUse), entered (lockToUse.enter (timeOutMs)) {}

        ~ScopedEnter()
        {
            if (entered)
                lock.exit();
        }

        bool isLocked() const noexcept { return entered; }

    private:
        NamedProcessLock& lock;
        const bool entered;

        JUCE_DECLARE_NON_COPYABLE (ScopedEnter)
    };

private:
    /** The held lock of one platform body; destroying it releases the lock. */
    struct Native;
    struct NativeDeleter { void operator() (Native*) const noexcept; };
    using NativeLock = std::unique_ptr<Native, NativeDeleter>;

    /** The platform body: takes the lock of this name and file, waiting as enter describes; null on
        time-out or error. */
    static NativeLock take (const juce::File& lockFile, const juce::String& name, int timeOutMs);

    juce::String name;
    juce::File lockFile;
    juce::CriticalSection lock;
    NativeLock native;
    int reentryCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NamedProcessLock)
};

} // namespace tavrin
