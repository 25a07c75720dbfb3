#include "support/ReadOnlyFolder.h"

#include <windows.h>
#include <aclapi.h>

// A folder's read-only attribute refuses nothing on Windows: an entry of the folder's access list that
// denies everyone adding files and folders does (also to an administrator). It is the only explicit entry
// for everyone on a test's own folder, so revoking everyone's explicit entries takes it away again.
// Wine keeps such an entry but does not enforce it: there the tests that need a refusing folder skip.
bool ReadOnlyFolder::setImmutable (const juce::File& folder, bool shouldBeImmutable)
{
    auto path = folder.getFullPathName();
    PACL current = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;

    if (::GetNamedSecurityInfoW (path.toWideCharPointer(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                 nullptr, nullptr, &current, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;

    EXPLICIT_ACCESSW entry {};
    entry.grfAccessPermissions = shouldBeImmutable ? (FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD) : 0;
    entry.grfAccessMode = shouldBeImmutable ? DENY_ACCESS : REVOKE_ACCESS;
    entry.grfInheritance = NO_INHERITANCE;
    // By its SID: the group's name depends on the system's language.
    BYTE everyone[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof (everyone);

    if (! ::CreateWellKnownSid (WinWorldSid, nullptr, everyone, &sidSize))
    {
        ::LocalFree (descriptor);
        return false;
    }

    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    entry.Trustee.ptstrName = reinterpret_cast<LPWSTR> (everyone);

    PACL changed = nullptr;
    auto ok = ::SetEntriesInAclW (1, &entry, current, &changed) == ERROR_SUCCESS
           && ::SetNamedSecurityInfoW (const_cast<wchar_t*> (path.toWideCharPointer()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                       nullptr, nullptr, changed, nullptr) == ERROR_SUCCESS;

    ::LocalFree (changed);
    ::LocalFree (descriptor);
    return ok;
}
