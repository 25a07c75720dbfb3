#include "kit/platform/SafeFiles.h"

#include <windows.h>

#include <algorithm>

namespace tavrin
{

namespace
{
    struct HandleCloser
    {
        HANDLE handle;
        ~HandleCloser() { ::CloseHandle (handle); }
    };
}

SafeFiles::ReadStatus SafeFiles::readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& out)
{
    // FILE_FLAG_OPEN_REPARSE_POINT opens a symbolic link or junction itself instead of its target,
    // so the checks below see the link and refuse it.
    const auto handle = ::CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return ReadStatus::unreadable;

    const HandleCloser closer { handle };

    // A pipe or device opened by name is not a disk file; a link or folder is no regular file.
    if (::GetFileType (handle) != FILE_TYPE_DISK)
        return ReadStatus::unreadable;

    FILE_ATTRIBUTE_TAG_INFO tags {};

    if (! ::GetFileInformationByHandleEx (handle, FileAttributeTagInfo, &tags, sizeof (tags))
        || (tags.FileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return ReadStatus::unreadable;

    LARGE_INTEGER size {};

    if (! ::GetFileSizeEx (handle, &size))
        return ReadStatus::unreadable;

    return readOpened ((juce::int64) size.QuadPart, maxBytes, out, [handle] (void* buffer, size_t n) -> juce::int64
    {
        DWORD got = 0;

        if (! ::ReadFile (handle, buffer, (DWORD) std::min (n, (size_t) (1u << 30)), &got, nullptr))
            return -1;

        return (juce::int64) got;
    });
}

bool SafeFiles::makeWritableByOwner (const juce::File& file)
{
    // Windows keeps "read-only" as an attribute beside the ACL: clearing it changes no ACL entry, so no
    // other account gains access (JUCE's setReadOnly on Linux would add write for group and others).
    const auto path = file.getFullPathName();
    const auto attributes = ::GetFileAttributesW (path.toWideCharPointer());

    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;

    if ((attributes & FILE_ATTRIBUTE_READONLY) == 0)
        return true;

    return ::SetFileAttributesW (path.toWideCharPointer(), attributes & ~(DWORD) FILE_ATTRIBUTE_READONLY) != 0;
}

bool SafeFiles::makeOwnerOnlyFolder (const juce::File& folder)
{
    // A folder in the user's temporary folder is closed to other accounts by the ACL it
    // inherits there; what is checked here is that the name is a real folder, not a junction or
    // symbolic link someone placed where ours belongs.
    const auto path = folder.getFullPathName();

    if (! ::CreateDirectoryW (path.toWideCharPointer(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return false;

    const auto handle = ::CreateFileW (path.toWideCharPointer(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    const HandleCloser closer { handle };
    FILE_ATTRIBUTE_TAG_INFO tags {};

    return ::GetFileInformationByHandleEx (handle, FileAttributeTagInfo, &tags, sizeof (tags))
        && (tags.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
        && (tags.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

} // namespace tavrin
