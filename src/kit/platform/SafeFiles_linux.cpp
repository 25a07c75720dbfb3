#include "kit/platform/SafeFiles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin
{

SafeFiles::ReadStatus SafeFiles::readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& out)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return ReadStatus::unreadable;

    struct FdCloser
    {
        int fd;
        ~FdCloser() { ::close (fd); }
    } closer { fd };

    struct stat info {};

    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
        return ReadStatus::unreadable;

    if (info.st_size == 0)
        return ReadStatus::empty;

    if ((juce::int64) info.st_size > maxBytes)
        return ReadStatus::tooLarge;

    // Read one byte past the limit so a file that grew since fstat is still caught.
    out.setSize ((size_t) std::min ((juce::int64) info.st_size, maxBytes) + 1, false);
    size_t total = 0;

    for (;;)
    {
        if (total == out.getSize())
        {
            if ((juce::int64) total > maxBytes)
                break;

            out.setSize (std::min (total * 2, (size_t) maxBytes + 1), false);
        }

        const auto n = ::read (fd, static_cast<char*> (out.getData()) + total, out.getSize() - total);

        if (n < 0)
        {
            if (errno == EINTR)
                continue;

            return ReadStatus::unreadable;
        }

        if (n == 0)
            break;

        total += (size_t) n;
    }

    out.setSize (total, false);

    if (total == 0)
        return ReadStatus::empty;

    return (juce::int64) total > maxBytes ? ReadStatus::tooLarge : ReadStatus::ok;
}

bool SafeFiles::makeWritableByOwner (const juce::File& file)
{
    struct stat info {};
    const auto path = file.getFullPathName().toRawUTF8();

    if (::stat (path, &info) != 0)
        return false;

    if ((info.st_mode & S_IWUSR) != 0)
        return true;

    return ::chmod (path, (info.st_mode & 07777) | S_IWUSR) == 0;
}

} // namespace tavrin
