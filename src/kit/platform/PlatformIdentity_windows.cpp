/*
 * Reports this build as Windows, its architecture from compiler macros, and the host executable's
 * product version taken from the version resource of the module that started the process.
 */
#include "kit/platform/PlatformIdentity.h"

#include <windows.h>

#include <vector>

namespace tavrin
{

juce::String platformName()
{
    return "windows";
}

juce::String architectureName()
{
   #if defined (__x86_64__) || defined (_M_X64)
    return "x64";
   #elif defined (__aarch64__) || defined (_M_ARM64)
    return "arm64";
   #else
    return "x86";
   #endif
}

// GetModuleFileNameW returns the buffer size when the path was cut short, so the buffer doubles
// from MAX_PATH (260, 520, and so on up to 33280) until the length fits; past 32768 characters the
// version is given up.
juce::String hostExecutableVersion()
{
    // The host is the process's executable; its version resource names the host's own version.
    std::vector<wchar_t> path (MAX_PATH);

    for (;;)
    {
        const auto length = ::GetModuleFileNameW (nullptr, path.data(), (DWORD) path.size());

        if (length == 0)
            return {};

        if (length < path.size())
            break;

        if (path.size() >= 32768)
            return {};

        path.resize (path.size() * 2);
    }

    DWORD ignored = 0;
    const auto size = ::GetFileVersionInfoSizeW (path.data(), &ignored);

    if (size == 0)
        return {};

    std::vector<char> info (size);

    if (! ::GetFileVersionInfoW (path.data(), 0, size, info.data()))
        return {};

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;

    // The fixed-info block is read only when the query succeeds and the block is full sized with
    // the expected signature.
    if (! ::VerQueryValueW (info.data(), L"\\", reinterpret_cast<void**> (&fixed), &fixedSize)
        || fixed == nullptr || fixedSize < sizeof (VS_FIXEDFILEINFO) || fixed->dwSignature != 0xfeef04bd)
        return {};

    return juce::String (HIWORD (fixed->dwProductVersionMS)) + "." + juce::String (LOWORD (fixed->dwProductVersionMS)) + "."
         + juce::String (HIWORD (fixed->dwProductVersionLS)) + "." + juce::String (LOWORD (fixed->dwProductVersionLS));
}

} // namespace tavrin
