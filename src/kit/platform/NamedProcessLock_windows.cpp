#include "kit/platform/NamedProcessLock.h"

#include <windows.h>

#include <mutex>
#include <set>

namespace tavrin
{

namespace
{
    /** A mutex belongs to a thread and is recursive for it, so it cannot tell two lock objects in one
        process apart: the names held in this process are kept here, and a second object waits for
        the first before it asks Windows. */
    class NamesHeldInProcess
    {
    public:
        bool tryTake (const juce::String& name)
        {
            const std::lock_guard<std::mutex> guard (lock);
            return names.insert (name).second;
        }

        void give (const juce::String& name)
        {
            const std::lock_guard<std::mutex> guard (lock);
            names.erase (name);
        }

    private:
        std::mutex lock;
        std::set<juce::String> names;
    };

    NamesHeldInProcess& namesHeldInProcess()
    {
        static NamesHeldInProcess held;
        return held;
    }

    /** The mutex's name as juce::InterProcessLock gives it on Windows ("Global\\" + the name with its
        backslashes turned into slashes, or "Local\\" where the global one cannot be made), so the maker's
        other plug-ins, which lock the same files through JUCE, take the same mutex. */
    HANDLE openMutexNamed (const juce::String& name, juce::String& mutexName)
    {
        const auto legal = name.replaceCharacter ('\\', '/');

        for (const auto* space : { "Global\\", "Local\\" })
        {
            mutexName = space + legal;

            if (auto* mutex = ::CreateMutexW (nullptr, FALSE, mutexName.toWideCharPointer()))
                return mutex;
        }

        return nullptr;
    }
}

// A named mutex, held by the thread that entered; Windows hands it on (abandoned) when the holder dies.
struct NamedProcessLock::Native
{
    juce::String name;
    HANDLE mutex = nullptr;
    bool nameTaken = false, owned = false;

    ~Native()
    {
        if (owned)
            ::ReleaseMutex (mutex);

        if (mutex != nullptr)
            ::CloseHandle (mutex);

        if (nameTaken)
            namesHeldInProcess().give (name);
    }
};

void NamedProcessLock::NativeDeleter::operator() (Native* held) const noexcept
{
    std::default_delete<Native>() (held);
}

NamedProcessLock::NativeLock NamedProcessLock::take (const juce::File& file, const juce::String& name, int timeOutMs)
{
    // The file marks the lock's place as on other systems: a folder standing there fails the enter.
    if (file.isDirectory() || ! (file.existsAsFile() || file.create().wasOk()))
        return {};

    NativeLock candidate (std::make_unique<Native>().release());
    candidate->mutex = openMutexNamed (name, candidate->name);

    if (candidate->mutex == nullptr)
        return {};

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + (double) timeOutMs;

    // First this process's claim on the name, then the other processes'.
    while (! namesHeldInProcess().tryTake (candidate->name))
    {
        if (timeOutMs >= 0 && juce::Time::getMillisecondCounterHiRes() >= deadline)
            return {};

        juce::Thread::sleep (timeOutMs == 0 ? 0 : 2);
    }

    candidate->nameTaken = true;

    const auto remainingMs = timeOutMs < 0 ? INFINITE
                                           : (DWORD) juce::jmax (0.0, deadline - juce::Time::getMillisecondCounterHiRes());
    const auto waited = ::WaitForSingleObject (candidate->mutex, remainingMs);

    // An abandoned mutex was held by a process that died: the lock is ours now.
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED)
        return {};

    candidate->owned = true;
    return candidate;
}

} // namespace tavrin
