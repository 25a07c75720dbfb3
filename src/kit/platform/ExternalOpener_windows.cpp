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

    // The types that run code, install something or open a target of their own choosing when opened, as
    // Windows' own list of dangerous types has them; then whatever PATHEXT adds.
    bool isDangerousType (const juce::String& extension)
    {
        static const juce::StringArray dangerous = juce::StringArray::fromTokens (
            // programs, installers and packages
            ".exe .com .pif .scr .cpl .msc .jar .jnlp .application .appref-ms .xbap .gadget .appinstaller "
            ".msi .msp .mst .msu .appx .appxbundle .msix .msixbundle .diagcab "
            // scripts
            ".bat .cmd .vb .vbs .vbe .vbp .js .jse .ws .wsf .wsc .wsh .sct .hta .shb .shs .ksh .csh .pl "
            ".py .pyc .pyo .pyw .pyz .pyzw "
            ".ps1 .ps1xml .ps2 .ps2xml .psc1 .psc2 .psd1 .psm1 .cdxml .pssc "
            ".msh .msh1 .msh2 .mshxml .msh1xml .msh2xml "
            // shortcuts and shell links
            ".lnk .url .website .scf .xnk .settingcontent-ms .library-ms .searchconnector-ms "
            // settings, trust, help and setup files, which act on the system or run script
            ".reg .inf .ins .isp .its .cer .crt .der .chm .hlp .hpj .cnt .prf "
            // databases and add-ins that run their own code
            ".ade .adp .app .bas .fxp .mad .maf .mag .mam .maq .mar .mas .mat .mau .mav .maw .mcf .mda .mdb .mde "
            ".mdt .mdw .mdz .ops .pcd .plg .prg .pst .vsmacros .vsw .xll",
            " ", {});

        return dangerous.contains (extension, true)
            || juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATHEXT", {}), ";", {})
                   .contains (extension, true);
    }

    // "open" on a program, script or shortcut runs it: only folders and documents are opened. The shell's
    // own list (AssocIsDangerous) and ours are both asked: Wine's AssocIsDangerous calls nothing dangerous,
    // not even ".exe", and Windows plug-ins run under Wine too.
    bool isSafeToOpen (const juce::File& fileOrFolder)
    {
        if (fileOrFolder.isDirectory())
            return true;

        const auto extension = fileOrFolder.getFileExtension();
        return extension.isEmpty() || ! (::AssocIsDangerous (extension.toWideCharPointer()) || isDangerousType (extension));
    }

    // A name that Windows would shorten ("evil.exe." opens "evil.exe", which the type check never saw)
    // or a ":" after the drive letter, which names a stream of a file: the file opened would not be the
    // file checked.
    bool namesWhatWindowsOpens (const juce::String& path)
    {
        if (path.lastIndexOfChar (':') > 1)
            return false;

        for (const auto& name : juce::StringArray::fromTokens (path, "\\/", {}))
            if (name != "." && name != ".." && (name.endsWithChar ('.') || name.endsWithChar (' ')))
                return false;

        return true;
    }

    // A full path on a drive ("X:\..."), not a network ("\\host\share") or device ("\\?\", "\\.\") path.
    bool isOnADrive (const juce::String& fullPath)
    {
        return fullPath.length() >= 3 && juce::CharacterFunctions::isLetter (fullPath[0]) && fullPath[1] == ':'
            && fullPath[2] == '\\' && fullPath.lastIndexOfChar (':') == 1;
    }

    // The path Windows will use, as GetFullPathNameW spells it; empty when it cannot say.
    juce::String normalisedFullPath (const juce::String& path)
    {
        const auto wide = path.toWideCharPointer();
        const auto needed = ::GetFullPathNameW (wide, 0, nullptr, nullptr);

        if (needed == 0)
            return {};

        juce::HeapBlock<wchar_t> buffer (needed + 1, true);
        const auto length = ::GetFullPathNameW (wide, needed + 1, buffer, nullptr);
        return length == 0 || length > needed ? juce::String() : juce::String (buffer.get(), (size_t) length);
    }
}

juce::String webAddressToOpen (const juce::String& address)
{
    if (! isWebAddressWithHost (address))
        return {};

    // ShellExecuteW puts the address into the browser's command line ("browser.exe" "%1"): a quote
    // would end the argument and let the rest of the address add arguments of its own.
    juce::String encoded;

    for (auto p = address.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (juce::String ("\" <>\\^`{|}").containsChar (c))
            encoded << "%" << juce::String::toHexString ((int) c).toUpperCase().paddedLeft ('0', 2);
        else
            encoded << juce::String::charToString (c);
    }

    return encoded;
}

juce::File localFileToOpen (const juce::String& path)
{
    // Decided on the path Windows will open: "\/host/share" is a network path once normalised, and a
    // network or device path is never looked up (a lookup alone reaches the host and may hand it the
    // user's credentials).
    if (! juce::File::isAbsolutePath (path) || path.startsWithChar ('~') || ! namesWhatWindowsOpens (path))
        return {};

    const auto full = normalisedFullPath (path);

    if (! isOnADrive (full) || ! namesWhatWindowsOpens (full))
        return {};

    const juce::File file (full);
    return file.exists() && isSafeToOpen (file) ? file : juce::File();
}

bool openExternally (const juce::String& addressOrPath)
{
    if (isWebAddressWithHost (addressOrPath))
        return shellOpen (webAddressToOpen (addressOrPath));

    const auto local = localFileToOpen (addressOrPath);
    return local != juce::File() && shellOpen (local.getFullPathName());
}

bool openExternally (const juce::File& fileOrFolder)
{
    return fileOrFolder != juce::File() && openExternally (fileOrFolder.getFullPathName());
}

} // namespace tavrin
