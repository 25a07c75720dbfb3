#include "kit/platform/ClipboardFiles.h"

#include "kit/platform/FileUriList.h"

namespace tavrin
{

namespace
{
    // JUCE's X11 clipboard has no display to talk to when none was found at start-up.
    bool hasDisplay()
    {
        return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
    }
}

juce::String ClipboardFiles::formatName()
{
    return "text/uri-list";
}

juce::String ClipboardFiles::publish (const juce::File& file, juce::Component*)
{
    // JUCE's message window owns the X selection, so no owner window is needed here.
    if (! hasDisplay())
        return "Opening clipboard failed (no display).";

    const auto text = FileUriList::toText ({ file });
    juce::SystemClipboard::copyTextToClipboard (text);

    // While we own the selection, reading it back gives our own text; anything else means another
    // program took the clipboard or the selection was refused.
    if (juce::SystemClipboard::getTextFromClipboard() != text)
        return "Publishing file failed (the clipboard did not keep the file list).";

    return {};
}

juce::Array<juce::File> ClipboardFiles::read()
{
    if (! hasDisplay())
        return {};

    return FileUriList::fromText (juce::SystemClipboard::getTextFromClipboard());
}

} // namespace tavrin
