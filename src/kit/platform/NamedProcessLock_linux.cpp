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

void NamedProcessLock::NativeDeleter::operator() (Native* held) const noexcept
{
    std::default_delete<Native>() (held);
}

NamedProcessLock::NativeLock NamedProcessLock::take (const juce::File& file, const juce::String&, int timeOutMs)
{
    NativeLock candidate (std::make_unique<Native>().release());

    do
        candidate->fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    while (candidate->fd < 0 && errno == EINTR);

    if (candidate->fd < 0)
        return {};

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + (double) timeOutMs;

    for (;;)
    {
        if (::flock (candidate->fd, LOCK_EX | LOCK_NB) == 0)
            return candidate;

        if (errno != EWOULDBLOCK && errno != EINTR)
            return {};

        if (timeOutMs >= 0 && juce::Time::getMillisecondCounterHiRes() >= deadline)
            return {};

        juce::Thread::sleep (timeOutMs == 0 ? 0 : 2);
    }
}

} // namespace tavrin
