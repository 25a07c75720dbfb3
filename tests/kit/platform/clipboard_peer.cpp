// A second Windows process for the clipboard tests: reads the clipboard's CF_HDROP file list as Explorer
// does and prints each path (UTF-8, one per line), then "effect <n>" with the "Preferred DropEffect" value
// (0 when none is offered). Exits 1 when the clipboard cannot be opened or holds no file list.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace
{
    void print (const std::string& text)
    {
        DWORD written = 0;
        ::WriteFile (::GetStdHandle (STD_OUTPUT_HANDLE), text.data(), (DWORD) text.size(), &written, nullptr);
    }

    std::string toUtf8 (const std::wstring& text)
    {
        const auto size = ::WideCharToMultiByte (CP_UTF8, 0, text.data(), (int) text.size(), nullptr, 0, nullptr, nullptr);
        std::string bytes ((size_t) size, '\0');
        ::WideCharToMultiByte (CP_UTF8, 0, text.data(), (int) text.size(), bytes.data(), size, nullptr, nullptr);
        return bytes;
    }
}

int main()
{
    // Another program may hold the clipboard for a moment.
    bool opened = false;

    for (int attempt = 0; attempt < 50 && ! opened; ++attempt)
        if (! (opened = ::OpenClipboard (nullptr) != 0))
            ::Sleep (20);

    if (! opened)
        return 1;

    auto* drop = static_cast<HDROP> (::GetClipboardData (CF_HDROP));

    if (drop == nullptr)
    {
        ::CloseClipboard();
        return 1;
    }

    const auto count = ::DragQueryFileW (drop, 0xffffffff, nullptr, 0);

    for (UINT i = 0; i < count; ++i)
    {
        std::vector<wchar_t> name (::DragQueryFileW (drop, i, nullptr, 0) + 1);
        const auto length = ::DragQueryFileW (drop, i, name.data(), (UINT) name.size());
        print (toUtf8 (std::wstring (name.data(), length)) + "\n");
    }

    DWORD effect = 0;

    if (auto* data = ::GetClipboardData (::RegisterClipboardFormatW (L"Preferred DropEffect")))
    {
        if (const auto* value = static_cast<const DWORD*> (::GlobalLock (data)))
        {
            effect = *value;
            ::GlobalUnlock (data);
        }
    }

    ::CloseClipboard();
    print ("effect " + std::to_string (effect) + "\n");
    return 0;
}
