#include "kit/platform/NamedProcessLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tavrin
{

// flock belongs to the open file description, so two objects (two descriptors) of one name in the same
// process exclude each other, and the kernel drops the lock when a holder dies.
struct NamedProcessLock::Native
{
    int fd = -1;

    ~Native()
    {
        if (fd >= 0)
        {
            ::flock (fd, LOCK_UN);
            ::close (fd);
        }
    }
};

NamedProcessLock::NamedProcessLock (const juce::String& name, const juce::File& folder)
    : lockFile (folder.getFullPathName().isEmpty() ? juce::File()
                                                   : folder.getChildFile (juce::File::createLegalFileName (name) + ".lock"))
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

    if (lockFile.getFullPathName().isEmpty() || ! lockFile.getParentDirectory().createDirectory())
        return false;

    auto candidate = std::make_unique<Native>();

    do
        candidate->fd = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    while (candidate->fd < 0 && errno == EINTR);

    if (candidate->fd < 0)
        return false;

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + (double) timeOutMs;

    for (;;)
    {
        if (::flock (candidate->fd, LOCK_EX | LOCK_NB) == 0)
        {
            native = std::move (candidate);
            reentryCount = 1;
            return true;
        }

        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;

        if (timeOutMs >= 0 && juce::Time::getMillisecondCounterHiRes() >= deadline)
            return false;

        juce::Thread::sleep (timeOutMs == 0 ? 0 : 2);
    }
}

void NamedProcessLock::exit()
{
    const juce::ScopedLock sl (lock);

    if (native == nullptr)
    {
        jassertfalse; // exit without a matching enter
        return;
    }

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
