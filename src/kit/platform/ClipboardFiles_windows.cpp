#include "kit/platform/ClipboardFiles.h"

#include <windows.h>
#include <shlobj.h>
#include <shellapi.h>

namespace tavrin
{

namespace
{
    juce::String lastErrorText()
    {
        const auto code = ::GetLastError();
        wchar_t* text = nullptr;

        const auto length = ::FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                              nullptr, code, 0, reinterpret_cast<wchar_t*> (&text), 0, nullptr);
        juce::String result = length > 0 && text != nullptr ? juce::String (text, (size_t) length).trim()
                                                             : "error " + juce::String ((juce::int64) code);
        ::LocalFree (text);
        return result;
    }

    /** Holds the clipboard open. Another program may hold it for a moment, so opening is tried a few
        times before giving up. */
    class OpenedClipboard
    {
    public:
        explicit OpenedClipboard (HWND owner)
        {
            for (int attempt = 0; attempt < 10 && ! opened; ++attempt)
            {
                opened = ::OpenClipboard (owner) != 0;

                if (! opened)
                    ::Sleep (10);
            }
        }

        ~OpenedClipboard()
        {
            if (opened)
                ::CloseClipboard();
        }

        bool isOpen() const noexcept { return opened; }

    private:
        bool opened = false;
    };

    /** Global memory handed to the clipboard, freed unless the clipboard took it. */
    class GlobalBlock
    {
    public:
        explicit GlobalBlock (size_t size) : handle (::GlobalAlloc (GMEM_MOVEABLE | GMEM_ZEROINIT, size)) {}

        ~GlobalBlock()
        {
            if (handle != nullptr)
                ::GlobalFree (handle);
        }

        HGLOBAL get() const noexcept { return handle; }
        void handOver() noexcept { handle = nullptr; }

    private:
        HGLOBAL handle;
    };
}

juce::String ClipboardFiles::formatName()
{
    return "CF_HDROP";
}

juce::String ClipboardFiles::publish (const juce::File& file, juce::Component* owner)
{
    const auto path = file.getFullPathName();
    // In UTF-16 units, not characters: a character outside the basic plane takes two.
    const auto pathBytes = juce::CharPointer_UTF16::getBytesRequiredFor (path.getCharPointer()) + sizeof (wchar_t);

    // DROPFILES, then the wide path list ended by an empty path.
    GlobalBlock drop (sizeof (DROPFILES) + pathBytes + sizeof (wchar_t));
    GlobalBlock effect (sizeof (DWORD));

    if (drop.get() == nullptr || effect.get() == nullptr)
        return "Publishing file failed (out of memory).";

    if (auto* header = static_cast<DROPFILES*> (::GlobalLock (drop.get())))
    {
        header->pFiles = sizeof (DROPFILES);
        header->fWide = TRUE;
        path.copyToUTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (header + 1), pathBytes);
        ::GlobalUnlock (drop.get());
    }

    // Explorer pastes a copy, not a move.
    if (auto* value = static_cast<DWORD*> (::GlobalLock (effect.get())))
    {
        *value = DROPEFFECT_COPY;
        ::GlobalUnlock (effect.get());
    }

    auto* peer = owner != nullptr ? owner->getPeer() : nullptr;
    const OpenedClipboard clipboard (peer != nullptr ? static_cast<HWND> (peer->getNativeHandle()) : nullptr);

    if (! clipboard.isOpen())
        return "Opening clipboard failed (" + lastErrorText() + ").";

    if (! ::EmptyClipboard())
        return "Opening clipboard failed (" + lastErrorText() + ").";

    if (::SetClipboardData (CF_HDROP, drop.get()) == nullptr)
        return "Publishing file failed (" + lastErrorText() + ").";

    drop.handOver();

    const auto effectFormat = ::RegisterClipboardFormatW (L"Preferred DropEffect");

    if (effectFormat != 0 && ::SetClipboardData (effectFormat, effect.get()) != nullptr)
        effect.handOver();

    return {};
}

juce::Array<juce::File> ClipboardFiles::read()
{
    const OpenedClipboard clipboard (nullptr);

    if (! clipboard.isOpen())
        return {};

    auto* drop = static_cast<HDROP> (::GetClipboardData (CF_HDROP));

    if (drop == nullptr)
        return {};

    juce::Array<juce::File> files;
    const auto count = ::DragQueryFileW (drop, 0xffffffff, nullptr, 0);

    for (UINT i = 0; i < count; ++i)
    {
        const auto length = ::DragQueryFileW (drop, i, nullptr, 0);
        juce::HeapBlock<wchar_t> name (length + 1, true);

        if (::DragQueryFileW (drop, i, name, length + 1) == length && length > 0)
            files.add (juce::File (juce::String (name.get(), (size_t) length)));
    }

    return files;
}

} // namespace tavrin
