// JUCE's own display connection is needed below, so its X11 declarations are included.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "kit/platform/ClipboardFiles.h"

#include "kit/platform/FileUriList.h"
#include "kit/platform/X11FileSelection.h"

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
    // JUCE's display comes first: it also installs the X error handler our connection relies on.
    if (! hasDisplay())
        return "Opening clipboard failed (no display).";

    // JUCE queues its own clipboard claims (a text copy) without sending them; sent after ours they
    // would take the clipboard back, so they are sent and processed first.
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        if (auto* display = windowSystem->getDisplay())
            juce::X11Symbols::getInstance()->xSync (display, False);

    // JUCE's X11 clipboard offers text only; our own selection owner offers the file list forms too
    // and keeps answering for as long as it holds the clipboard.
    return X11FileSelection::getInstance().publish (file);
}

juce::Array<juce::File> ClipboardFiles::read()
{
    if (! hasDisplay())
        return {};

    // Our own file needs no round trip through the display.
    if (const auto owned = X11FileSelection::getInstance().ownedFile(); owned != juce::File())
        return { owned };

    return FileUriList::fromText (juce::SystemClipboard::getTextFromClipboard());
}

} // namespace tavrin
