#include "kit/platform/ExternalFileDrag.h"

#include "kit/platform/FileUriList.h"

namespace tavrin
{

bool ExternalFileDrag::start (const juce::StringArray& files, bool canMoveFiles, juce::Component* source,
                              std::function<void()> onFinished)
{
    // JUCE guesses the component under the mouse for a null source and asserts when there is no
    // window; a drag needs a window to grab the pointer from, so refuse plainly instead.
    if (files.isEmpty() || source == nullptr || source->getPeer() == nullptr)
        return false;

    // JUCE's X11 drag puts plain paths behind "file://"; our export paths hold spaces, which a
    // uri-list must encode, and JUCE passes entries that already are URIs unchanged.
    juce::StringArray uris;

    for (const auto& path : files)
        uris.add (FileUriList::toUri (juce::File (path)));

    return juce::DragAndDropContainer::performExternalDragDropOfFiles (uris, canMoveFiles, source, std::move (onFinished));
}

} // namespace tavrin
