#include "kit/platform/ClipboardFiles.h"

#include <windows.h>
#include <shlobj.h>
#include <shellapi.h>

namespace tavrin
{

namespace
{
    /** The result text of a failed step: its name and the system's error number, which the caller reads
        with GetLastError right after the failing call, before anything else can change it. */
    juce::String stepFailed (const char* step, DWORD error)
    {
        return juce::String (step) + " failed (Windows " + juce::String ((juce::uint64) error) + ").";
    }

    /** The window that owns the clipboard while it is open: the owner component's window, or a
        message-only window made for the copy and destroyed afterwards. Windows documents that
        SetClipboardData fails after OpenClipboard (nullptr) has emptied the clipboard. */
    class ClipboardOwnerWindow
    {
    public:
        explicit ClipboardOwnerWindow (juce::Component* owner)
        {
            if (auto* peer = owner != nullptr ? owner->getPeer() : nullptr)
                window = static_cast<HWND> (peer->getNativeHandle());

            if (window == nullptr)
            {
                window = ::CreateWindowExW (0, L"STATIC", L"Tavrin file clipboard", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                            nullptr, ::GetModuleHandleW (nullptr), nullptr);
                error = window != nullptr ? ERROR_SUCCESS : ::GetLastError();
                made = window != nullptr;
            }
        }

        ~ClipboardOwnerWindow()
        {
            if (made)
                ::DestroyWindow (window);
        }

        HWND get() const noexcept { return window; }

        /** Why the window could not be made. */
        DWORD failure() const noexcept { return error; }

    private:
        HWND window = nullptr;
        DWORD error = ERROR_SUCCESS;
        bool made = false;
    };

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
                {
                    error = ::GetLastError();
                    ::Sleep (10);
                }
            }
        }

        ~OpenedClipboard()
        {
            if (opened)
                ::CloseClipboard();
        }

        bool isOpen() const noexcept { return opened; }

        /** Why the last attempt failed. */
        DWORD failure() const noexcept { return error; }

    private:
        bool opened = false;
        DWORD error = ERROR_SUCCESS;
    };

    /** Global memory handed to the clipboard, freed unless the clipboard took it. */
    class GlobalBlock
    {
    public:
        explicit GlobalBlock (size_t size)
            : handle (::GlobalAlloc (GMEM_MOVEABLE | GMEM_ZEROINIT, size)),
              error (handle != nullptr ? ERROR_SUCCESS : ::GetLastError())
        {
        }

        ~GlobalBlock()
        {
            if (handle != nullptr)
                ::GlobalFree (handle);
        }

        HGLOBAL get() const noexcept { return handle; }
        void handOver() noexcept { handle = nullptr; }

        /** Why the memory could not be allocated or locked. */
        DWORD failure() const noexcept { return error; }

        /** Runs `write` on the locked memory; false when it cannot be locked. */
        template <typename Contents, typename Writer>
        bool write (Writer&& writer)
        {
            auto* contents = static_cast<Contents*> (::GlobalLock (handle));

            if (contents == nullptr)
            {
                error = ::GetLastError();
                return false;
            }

            writer (*contents);
            ::GlobalUnlock (handle);
            return true;
        }

    private:
        HGLOBAL handle;
        DWORD error;
    };
}

juce::String ClipboardFiles::formatName()
{
    return "CF_HDROP";
}

juce::String ClipboardFiles::publish (const juce::File& file, juce::Component* owner)
{
    const ClipboardOwnerWindow window (owner);

    if (window.get() == nullptr)
        return stepFailed ("Creating clipboard owner", window.failure());

    const auto path = file.getFullPathName();
    // In UTF-16 units, not characters: a character outside the basic plane takes two.
    const auto pathBytes = juce::CharPointer_UTF16::getBytesRequiredFor (path.getCharPointer()) + sizeof (wchar_t);

    // DROPFILES, then the wide path list ended by an empty path.
    GlobalBlock drop (sizeof (DROPFILES) + pathBytes + sizeof (wchar_t));
    GlobalBlock effect (sizeof (DWORD));

    if (drop.get() == nullptr || effect.get() == nullptr)
        return stepFailed ("Allocating clipboard data", drop.get() == nullptr ? drop.failure() : effect.failure());

    const auto written = drop.write<DROPFILES> ([&] (DROPFILES& header)
    {
        header.pFiles = sizeof (DROPFILES);
        header.fWide = TRUE;
        path.copyToUTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (&header + 1), pathBytes);
    });

    // Explorer pastes a copy, not a move.
    if (! written)
        return stepFailed ("Locking clipboard data", drop.failure());

    if (! effect.write<DWORD> ([] (DWORD& value) { value = DROPEFFECT_COPY; }))
        return stepFailed ("Locking clipboard data", effect.failure());

    const OpenedClipboard clipboard (window.get());

    if (! clipboard.isOpen())
        return stepFailed ("Opening clipboard", clipboard.failure());

    if (! ::EmptyClipboard())
        return stepFailed ("Emptying clipboard", ::GetLastError());

    if (::SetClipboardData (CF_HDROP, drop.get()) == nullptr)
        return stepFailed ("Publishing file", ::GetLastError());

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
