#include "kit/platform/ExternalOpener.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlwapi.h>

namespace tavrin
{

namespace
{
    // The shell may run extensions that want COM on the calling thread; a thread that already has
    // another apartment keeps it.
    class ScopedCom
    {
    public:
        ScopedCom() : initialised (SUCCEEDED (::CoInitializeEx (nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}

        ~ScopedCom()
        {
            if (initialised)
                ::CoUninitialize();
        }

    private:
        const bool initialised;
    };

    bool shellOpen (const juce::String& target)
    {
        const ScopedCom com;
        const auto result = ::ShellExecuteW (nullptr, L"open", target.toWideCharPointer(), nullptr, nullptr, SW_SHOWNORMAL);
        return reinterpret_cast<INT_PTR> (result) > 32;
    }

    // "open" on a program, script or shortcut runs it: only folders and documents are opened.
    bool isSafeToOpen (const juce::File& fileOrFolder)
    {
        if (fileOrFolder.isDirectory())
            return true;

        const auto extension = fileOrFolder.getFileExtension();
        return extension.isEmpty() || ! ::AssocIsDangerous (extension.toWideCharPointer());
    }
}

bool openExternally (const juce::String& addressOrPath)
{
    if (isWebAddressWithHost (addressOrPath))
        return shellOpen (addressOrPath);

    if (isOpenableExternally (addressOrPath))
        return openExternally (juce::File (addressOrPath));

    return false;
}

bool openExternally (const juce::File& fileOrFolder)
{
    if (fileOrFolder == juce::File() || ! isOpenableExternally (fileOrFolder.getFullPathName())
        || ! isSafeToOpen (fileOrFolder))
        return false;

    return shellOpen (fileOrFolder.getFullPathName());
}

} // namespace tavrin
