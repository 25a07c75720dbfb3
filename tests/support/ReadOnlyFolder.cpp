#include "support/ReadOnlyFolder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{
    bool setImmutable (const juce::File& folder, bool shouldBeImmutable)
    {
        const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);

        if (fd < 0)
            return false;

        int flags = 0;
        auto ok = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;

        if (ok)
        {
            flags = shouldBeImmutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
        }

        ::close (fd);
        return ok;
    }
}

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
    const auto probe = folder.getNonexistentChildFile ("probe", ".tmp", false);

    if (probe.create().failed())
        return true;

    probe.deleteFile();
    return false;
}
