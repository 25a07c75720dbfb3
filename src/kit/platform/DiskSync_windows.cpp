#include "kit/platform/DiskSync.h"

#include <windows.h>

namespace tavrin
{

bool syncFileToDisk (const juce::File& file)
{
    // FlushFileBuffers needs a handle with write access; every sharing mode lets other readers be.
    const auto handle = ::CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    const auto flushed = ::FlushFileBuffers (handle) != FALSE;
    ::CloseHandle (handle);
    return flushed;
}

bool syncFolderToDisk (const juce::File&)
{
    // NTFS journals the rename that ReplaceFileW or MoveFileExW made; a folder cannot be flushed here.
    return true;
}

} // namespace tavrin
