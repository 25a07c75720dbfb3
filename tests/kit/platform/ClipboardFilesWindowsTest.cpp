// What the Windows clipboard's failure text says (Windows test build only).

#include "kit/platform/ClipboardFiles.h"
#include "kit/services/FileServicesTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

/** A message-only window of this test's own, destroyed afterwards. */
struct MessageWindow
{
    MessageWindow()
        : handle (::CreateWindowExW (0, L"STATIC", L"clipboard test", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     ::GetModuleHandleW (nullptr), nullptr))
    {
    }

    ~MessageWindow()
    {
        if (handle != nullptr)
            ::DestroyWindow (handle);
    }

    HWND handle;
};

// Holds the clipboard, which the other clipboard tests use: named to run one at a time on the display.
TEST (ClipboardFilesOnScreen, WhileAnotherWindowHoldsTheClipboardTheFailureNamesItsError)
{
    ScopedTempFolder temp;
    const auto file = temp.write ("Song.mid", "MThd");
    const MessageWindow holder, other;
    ASSERT_NE (holder.handle, nullptr);
    ASSERT_NE (other.handle, nullptr);
    ASSERT_TRUE (::OpenClipboard (holder.handle));

    // What Windows reports to a window that asks for the clipboard now.
    ::SetLastError (ERROR_SUCCESS);
    ASSERT_FALSE (::OpenClipboard (other.handle));
    const auto refused = ::GetLastError();

    const auto text = tavrin::ClipboardFiles::publish (file, nullptr);
    ::CloseClipboard();

    EXPECT_NE (refused, (DWORD) ERROR_SUCCESS);
    EXPECT_EQ (text, "Opening clipboard failed (Windows " + juce::String ((juce::uint64) refused) + ").");
}
