#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tavrin
{

/** Hands files to the operating system's drag-and-drop, so they can be dropped on other programs.
    Message thread only; call it while the mouse button that started the drag is down. */
struct ExternalFileDrag
{
    /** Starts a native drag of the files (full paths) from the source component's window.
        Returns true when the drag started; onFinished is then called once on the message thread
        when it ends. Returns false, without calling onFinished, for an empty list, a source without
        a native window, or when the system refuses the drag. */
    static bool start (const juce::StringArray& files, bool canMoveFiles, juce::Component* source,
                       std::function<void()> onFinished);
};

} // namespace tavrin
