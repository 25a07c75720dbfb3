#include "support/ClipboardForms.h"

#include <windows.h>

const char* const clipboardFileListForm = "CF_HDROP";

bool clipboardOffersThePublishedFileList()
{
    // The drop effect's value is what a second process reads (readFileListInAnotherProcess).
    return ::IsClipboardFormatAvailable (CF_HDROP) != 0
        && ::IsClipboardFormatAvailable (::RegisterClipboardFormatW (L"Preferred DropEffect")) != 0;
}

FileListReadByPeer readFileListInAnotherProcess()
{
    FileListReadByPeer read;
    read.available = true;
    juce::ChildProcess peer;

    if (! peer.start (juce::StringArray { VELTRANE_CLIPBOARD_PEER }, juce::ChildProcess::wantStdOut))
        return read;

    // Only a hang is caught here: the clipboard holds the list already.
    if (! peer.waitForProcessToFinish (20000))
    {
        peer.kill();
        return read;
    }

    auto lines = juce::StringArray::fromLines (peer.readAllProcessOutput().trimEnd());

    if (peer.getExitCode() != 0 || ! lines[lines.size() - 1].startsWith ("effect "))
        return read;

    const auto effect = lines[lines.size() - 1].fromFirstOccurrenceOf (" ", false, false);
    read.effect = effect == "1" ? "copy" : effect == "2" ? "move" : effect;
    lines.remove (lines.size() - 1);
    read.paths = lines;
    return read;
}
