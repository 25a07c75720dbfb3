#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrin
{

/** The system clipboard's list of files, the form in which file managers and hosts paste files.
    Message thread only (the clipboard belongs to the GUI). */
struct ClipboardFiles
{
    /** The clipboard form this platform uses, as logs and results name it. */
    static juce::String formatName();

    /** Replaces the clipboard's content with exactly one file: on Linux offered as "text/uri-list",
        "x-special/gnome-copied-files" and UTF-8 text until another program takes the clipboard, with no
        use for the owner; on Windows as CF_HDROP, the owner component's window owning the clipboard
        (without one on the desktop, a message-only window made for the copy and destroyed after it).
        Returns an empty string on success, else a sentence naming the failed step and the system's reason. */
    static juce::String publish (const juce::File& file, juce::Component* owner);

    /** The files the clipboard holds as a file list; empty when it holds anything else. */
    static juce::Array<juce::File> read();
};

} // namespace tavrin
