#include "kit/platform/SafeFiles.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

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

    struct LocalMemory
    {
        void* memory = nullptr;
        ~LocalMemory() { ::LocalFree (memory); }
    };

    juce::String sidText (PSID sid)
    {
        LocalMemory text;

        if (sid == nullptr || ! ::ConvertSidToStringSidW (sid, reinterpret_cast<LPWSTR*> (&text.memory)))
            return {};

        return juce::String (static_cast<const wchar_t*> (text.memory));
    }

    /** The SIDs this process acts as, as SDDL texts: its user, and the owner it gives new objects (for an
        elevated administrator the Administrators group). */
    struct ProcessSids
    {
        juce::String user, defaultOwner;

        static ProcessSids read()
        {
            ProcessSids sids;
            HANDLE token = nullptr;

            if (! ::OpenProcessToken (::GetCurrentProcess(), TOKEN_QUERY, &token))
                return sids;

            const HandleCloser closer { token };
            sids.user = fromToken (token, TokenUser);
            sids.defaultOwner = fromToken (token, TokenOwner);
            return sids;
        }

        static juce::String fromToken (HANDLE token, TOKEN_INFORMATION_CLASS kind)
        {
            DWORD size = 0;
            ::GetTokenInformation (token, kind, nullptr, 0, &size);
            juce::HeapBlock<char> information (size, true);

            if (size == 0 || ! ::GetTokenInformation (token, kind, information, size, &size))
                return {};

            return sidText (kind == TokenUser ? reinterpret_cast<TOKEN_USER*> (information.get())->User.Sid
                                              : reinterpret_cast<TOKEN_OWNER*> (information.get())->Owner);
        }
    };

    /** Creates the folder with an access list of its own, not inherited: full control for this user and
        the system, nobody else. Ok when it existed already (checked by the caller). */
    bool createOwnerOnlyFolder (const juce::String& path, const juce::String& user)
    {
        LocalMemory descriptor;
        const auto sddl = "O:" + user + "D:P(A;OICI;FA;;;" + user + ")(A;OICI;FA;;;SY)";

        if (user.isEmpty() || ! ::ConvertStringSecurityDescriptorToSecurityDescriptorW (sddl.toWideCharPointer(), SDDL_REVISION_1,
                                                                                        &descriptor.memory, nullptr))
            return false;

        SECURITY_ATTRIBUTES attributes { sizeof (SECURITY_ATTRIBUTES), descriptor.memory, FALSE };
        return ::CreateDirectoryW (path.toWideCharPointer(), &attributes) || ::GetLastError() == ERROR_ALREADY_EXISTS;
    }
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
    // As on Linux: a folder this process makes is closed to other accounts by its own access list, and
    // an existing one is used only when it is a real folder (not a junction or symbolic link someone
    // placed where ours belongs) that this user owns.
    const auto path = folder.getFullPathName();
    const auto sids = ProcessSids::read();

    if (! createOwnerOnlyFolder (path, sids.user))
        return false;

    const auto handle = ::CreateFileW (path.toWideCharPointer(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    const HandleCloser closer { handle };
    FILE_ATTRIBUTE_TAG_INFO tags {};

    if (! ::GetFileInformationByHandleEx (handle, FileAttributeTagInfo, &tags, sizeof (tags))
        || (tags.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0
        || (tags.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return false;

    PSID owner = nullptr;
    LocalMemory descriptor;

    if (::GetSecurityInfo (handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                           &descriptor.memory) != ERROR_SUCCESS)
        return false;

    const auto ownerText = sidText (owner);
    return ownerText.isNotEmpty() && (ownerText == sids.user || ownerText == sids.defaultOwner);
}

} // namespace tavrin
