#include "kit/platform/DiskSync.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tavrin
{

namespace
{
    bool syncPath (const juce::File& path, int flags)
    {
        int fd = -1;

        do
            fd = ::open (path.getFullPathName().toRawUTF8(), flags | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);

        if (fd < 0)
            return false;

        // fsync on a descriptor opened for reading is enough: it flushes the file, not the descriptor.
        const auto synced = ::fsync (fd) == 0;
        ::close (fd);
        return synced;
    }
}

bool syncFileToDisk (const juce::File& file)
{
    return syncPath (file, O_RDONLY | O_NOFOLLOW);
}

bool syncFolderToDisk (const juce::File& folder)
{
    return syncPath (folder, O_RDONLY | O_DIRECTORY);
}

} // namespace tavrin
