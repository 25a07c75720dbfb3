/*
 * Windows versions of the test platform helpers. ScopedUserHome redirects the current user's
 * AppData and Personal entries under User Shell Folders in HKEY_CURRENT_USER. It keeps each old
 * registry value in Saved (its type and raw bytes, or its absence) and writes it back, or deletes
 * it, on destruction; ScopedUserCacheFolder does the same with the TMP and TEMP variables. Saved
 * is built in the initialiser list, so the originals are read before the constructor body changes
 * them. Access checks read the folder's owner and access list through the Win32 security API.
 */
#include "support/TestPlatform.h"

#include <windows.h>
#include <aclapi.h>

#include <optional>
#include <vector>

namespace
{
    const wchar_t* const shellFolders = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

    /** A registry value as it was (type and bytes), or nothing when it was not there. */
    struct RegistryValue
    {
        DWORD type = 0;
        std::vector<BYTE> bytes;
    };

    std::optional<RegistryValue> readShellFolder (const wchar_t* name)
    {
        RegistryValue value;
        DWORD size = 0;

        // The first call passes no buffer and only learns the size; RRF_NOEXPAND keeps a
        // REG_EXPAND_SZ value unexpanded, so the restored value still carries its environment
        // references.
        if (::RegGetValueW (HKEY_CURRENT_USER, shellFolders, name, RRF_RT_ANY | RRF_NOEXPAND, &value.type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;

        value.bytes.resize (size);

        if (::RegGetValueW (HKEY_CURRENT_USER, shellFolders, name, RRF_RT_ANY | RRF_NOEXPAND, &value.type, value.bytes.data(), &size) != ERROR_SUCCESS)
            return std::nullopt;

        // The second call may report fewer bytes than the first, so the buffer is trimmed to what
        // was written.
        value.bytes.resize (size);
        return value;
    }

    void writeShellFolder (const wchar_t* name, const std::optional<RegistryValue>& value)
    {
        HKEY key {};

        if (::RegCreateKeyExW (HKEY_CURRENT_USER, shellFolders, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return;

        // Nothing saved means the value was absent before, so it is deleted rather than written
        // empty.
        if (value.has_value())
            ::RegSetValueExW (key, name, 0, value->type, value->bytes.data(), (DWORD) value->bytes.size());
        else
            ::RegDeleteValueW (key, name);

        ::RegCloseKey (key);
    }

    void pointShellFolderAt (const wchar_t* name, const juce::File& folder)
    {
        const auto path = folder.getFullPathName();
        RegistryValue value { REG_SZ, {} };
        const auto* text = reinterpret_cast<const BYTE*> (path.toWideCharPointer());
        // REG_SZ data includes the terminating null: a 4-character path such as C:\h takes (4 + 1)
        // * 2 = 10 bytes.
        value.bytes.assign (text, text + (path.length() + 1) * sizeof (wchar_t));
        writeShellFolder (name, value);
    }

    std::optional<juce::String> variable (const wchar_t* name)
    {
        wchar_t value[32768];
        const auto length = ::GetEnvironmentVariableW (name, value, 32768);

        // Zero means unset; a return at or above the buffer size is the size the value would need,
        // so such a long value is treated as unset too.
        if (length == 0 || length >= 32768)
            return std::nullopt;

        return juce::String (value);
    }

    // A null value makes SetEnvironmentVariableW delete the variable, so one that was unset before
    // ends up unset again.
    void restore (const wchar_t* name, const std::optional<juce::String>& value)
    {
        ::SetEnvironmentVariableW (name, value.has_value() ? value->toWideCharPointer() : nullptr);
    }
}

struct ScopedUserHome::Saved
{
    std::optional<RegistryValue> appData = readShellFolder (L"AppData");
    std::optional<RegistryValue> documents = readShellFolder (L"Personal");
};

ScopedUserHome::ScopedUserHome (const juce::File& homeToUse)
    : home (homeToUse), saved (std::make_unique<Saved>())
{
    // Windows hands out a shell folder only while it exists; AppData is hidden in a profile, as here.
    applicationData().createDirectory();
    ::SetFileAttributesW (home.getChildFile ("AppData").getFullPathName().toWideCharPointer(), FILE_ATTRIBUTE_HIDDEN);
    pointShellFolderAt (L"AppData", applicationData());
    pointShellFolderAt (L"Personal", documents());
}

ScopedUserHome::~ScopedUserHome()
{
    writeShellFolder (L"AppData", saved->appData);
    writeShellFolder (L"Personal", saved->documents);
}

juce::File ScopedUserHome::applicationData() const { return home.getChildFile ("AppData").getChildFile ("Roaming"); }

juce::File ScopedUserHome::homeFolder() const
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

struct ScopedUserCacheFolder::Saved
{
    std::optional<juce::String> tmp = variable (L"TMP"), temp = variable (L"TEMP");
};

ScopedUserCacheFolder::ScopedUserCacheFolder (const juce::File& folderToUse)
    : folder (folderToUse), saved (std::make_unique<Saved>())
{
    // The user's temporary folder is the first of TMP and TEMP that is set.
    ::SetEnvironmentVariableW (L"TMP", folder.getFullPathName().toWideCharPointer());
    ::SetEnvironmentVariableW (L"TEMP", folder.getFullPathName().toWideCharPointer());
}

ScopedUserCacheFolder::~ScopedUserCacheFolder()
{
    restore (L"TMP", saved->tmp);
    restore (L"TEMP", saved->temp);
}

juce::File ScopedUserCacheFolder::withoutXdgCacheHome() const { return folder; }

juce::String absolutePath (const juce::String& posixPath)
{
    // /a/b becomes C:\a\b; the drive is always C:, whatever drive the real files are on.
    return "C:" + posixPath.replaceCharacter ('/', '\\');
}

juce::String fileUriRoot() { return "/C:"; }

juce::String fileUriPath (const juce::File& file)
{
    return "/" + file.getFullPathName().replaceCharacter ('\\', '/');
}

bool isClosedToOthers (const juce::File& folder)
{
    const auto attributes = ::GetFileAttributesW (folder.getFullPathName().toWideCharPointer());

    // A missing path, a plain file or any reparse point, such as a symbolic link or a junction,
    // counts as not closed.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0
        || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return false;

    // Owned by this user, with an access list that allows only this user and the system. Whether the list is
    // protected from the parent's entries is not read: Wine keeps the entries (as the folder's mode) but not
    // that mark, and a list that took the parent's entries would show them here.
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;

    if (::GetNamedSecurityInfoW (folder.getFullPathName().toWideCharPointer(), SE_FILE_OBJECT,
                                 OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr, &dacl, nullptr,
                                 &descriptor) != ERROR_SUCCESS)
        return false;

    HANDLE token = nullptr;
    std::vector<BYTE> user (512);
    DWORD size = 0;
    const auto readUser = ::OpenProcessToken (::GetCurrentProcess(), TOKEN_QUERY, &token)
                       && ::GetTokenInformation (token, TokenUser, user.data(), (DWORD) user.size(), &size);

    if (token != nullptr)
        ::CloseHandle (token);

    // If the token could not be read, closed is already false, so the short-circuits below never
    // compare against a null user SID.
    auto closed = readUser && dacl != nullptr;
    const auto userSid = readUser ? reinterpret_cast<TOKEN_USER*> (user.data())->User.Sid : nullptr;
    BYTE systemSid[SECURITY_MAX_SID_SIZE];
    DWORD systemSize = sizeof (systemSid);
    // The system SID is built here so that each access entry can be compared with this user and
    // with LocalSystem.
    closed = closed && ::EqualSid (owner, userSid) && ::CreateWellKnownSid (WinLocalSystemSid, nullptr, systemSid, &systemSize);

    // Every entry must be an allow entry for this user or for the system; a deny entry or any
    // other SID ends the loop with false. dacl is only read once closed shows it is not null.
    for (DWORD i = 0; closed && i < dacl->AceCount; ++i)
    {
        void* ace = nullptr;
        closed = ::GetAce (dacl, i, &ace) && static_cast<ACE_HEADER*> (ace)->AceType == ACCESS_ALLOWED_ACE_TYPE;

        if (closed)
        {
            auto* sid = reinterpret_cast<PSID> (&static_cast<ACCESS_ALLOWED_ACE*> (ace)->SidStart);
            closed = ::EqualSid (sid, userSid) || ::EqualSid (sid, systemSid);
        }
    }

    ::LocalFree (descriptor);
    // owner and dacl point into the descriptor returned by GetNamedSecurityInfoW, so both are
    // invalid after LocalFree.
    return closed;
}

bool openToEveryone (const juce::File&) { return false; }
bool makeNamedPipe (const juce::File&) { return false; }
bool namedLocksAreJuces() { return true; }

bool giveToAnotherUser (const juce::File&) { return false; }

bool makeSymbolicLink (const juce::File& target, const juce::File& link)
{
    // A directory target needs the directory flag; the unprivileged flag lets developer mode
    // create links without the privilege.
    const DWORD flags = (target.isDirectory() ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;

    // Checked afterwards too: a call that reports success without making the link is no link.
    return ::CreateSymbolicLinkW (link.getFullPathName().toWideCharPointer(), target.getFullPathName().toWideCharPointer(), flags)
        && link.isSymbolicLink();
}

bool setModificationTicks (const juce::File& file, juce::int64 ticks)
{
    const auto handle = ::CreateFileW (file.getFullPathName().toWideCharPointer(), FILE_WRITE_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    // FILETIME splits the 64-bit count into its low and high 32-bit halves: ticks of 0x100000005
    // give a low half of 5 and a high half of 1.
    FILETIME time { (DWORD) ((juce::uint64) ticks & 0xffffffffu), (DWORD) ((juce::uint64) ticks >> 32) };
    // Only the last-write time is set; the null pointers leave the creation and access times
    // unchanged.
    const auto ok = ::SetFileTime (handle, nullptr, nullptr, &time) != 0;
    ::CloseHandle (handle);
    return ok;
}
