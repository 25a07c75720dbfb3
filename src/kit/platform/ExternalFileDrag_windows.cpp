#include "kit/platform/ExternalFileDrag.h"

namespace tavrin
{

bool ExternalFileDrag::start (const juce::StringArray& files, bool canMoveFiles, juce::Component* source,
                              std::function<void()> onFinished)
{
    // JUCE guesses the component under the mouse for a null source; a drag needs a window.
    if (files.isEmpty() || source == nullptr || source->getPeer() == nullptr)
        return false;

    // JUCE's Windows drag is OLE's DoDragDrop with the plain paths as CF_HDROP.
    return juce::DragAndDropContainer::performExternalDragDropOfFiles (files, canMoveFiles, source, std::move (onFinished));
}

} // namespace tavrin
