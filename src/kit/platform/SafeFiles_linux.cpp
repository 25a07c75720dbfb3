/*
 * Linux bodies of SafeFiles: reads through a descriptor checked with fstat, and sets permissions
 * with chmod and fchmod so that only owner bits are added or kept.
 */
#include "kit/platform/SafeFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin
{

SafeFiles::ReadStatus SafeFiles::readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& out)
{
    // O_NOFOLLOW makes the open fail when the last path part is a symbolic link, and O_NONBLOCK
    // keeps the open of a FIFO or device from waiting for a writer.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return ReadStatus::unreadable;

    struct FdCloser
    {
        int fd;
        ~FdCloser() { ::close (fd); }
    } closer { fd };

    struct stat info {};

    // The type is checked on the opened descriptor, not the path, so what is read is what was
    // checked.
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
        return ReadStatus::unreadable;

    return readOpened ((juce::int64) info.st_size, maxBytes, out, [fd] (void* buffer, size_t n) -> juce::int64
    {
        for (;;)
        {
            const auto got = ::read (fd, buffer, n);

            // A read cut short by a signal is retried; any other result, including an error, goes
            // back to readOpened.
            if (got >= 0 || errno != EINTR)
                return (juce::int64) got;
        }
    });
}

bool SafeFiles::makeWritableByOwner (const juce::File& file)
{
    struct stat info {};
    const auto path = file.getFullPathName().toRawUTF8();

    if (::stat (path, &info) != 0)
        return false;

    if ((info.st_mode & S_IWUSR) != 0)
        return true;

    // The 07777 mask keeps only the permission and special bits, to which just the owner's write
    // bit is added, e.g. 0444 becomes 0644.
    return ::chmod (path, (info.st_mode & 07777) | S_IWUSR) == 0;
}

bool SafeFiles::makeOwnerOnlyFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName().toRawUTF8();

    // An existing path is accepted here and then checked on its handle below.
    if (::mkdir (path, S_IRWXU) != 0 && errno != EEXIST)
        return false;

    // Opened without following a link, then checked on the handle: a link or another user's folder
    // swapped in meanwhile is refused too.
    const int fd = ::open (path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

    if (fd < 0)
        return false;

    struct stat info {};
    // The mask 07700 keeps the special and owner bits and clears group and other, e.g. 0755
    // becomes 0700; fchmod is skipped when those bits are already clear.
    const auto ok = ::fstat (fd, &info) == 0 && S_ISDIR (info.st_mode) && info.st_uid == ::geteuid()
                 && ((info.st_mode & 077) == 0 || ::fchmod (fd, info.st_mode & 07700) == 0);
    ::close (fd);
    return ok;
}

} // namespace tavrin
