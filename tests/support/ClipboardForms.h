#pragma once

#include <juce_core/juce_core.h>

/** The name of the clipboard form in which this platform publishes a file list: "text/uri-list" on Linux,
    "CF_HDROP" on Windows (ClipboardForms_<platform>.cpp). */
extern const char* const clipboardFileListForm;

/** Whether the system clipboard still offers the file list this process published, in every form the
    platform's file managers paste: on Linux this process's X11 owner still holds the selection (it
    answers text/uri-list, x-special/gnome-copied-files and text); on Windows the clipboard holds CF_HDROP
    and a "Preferred DropEffect" (which tells Explorer to paste a copy). Message thread. */
bool clipboardOffersThePublishedFileList();

/** What a second process read from the clipboard's file list. */
struct FileListReadByPeer
{
    bool available = false;  ///< false where no such process can run here (Linux without xclip)
    juce::StringArray paths; ///< empty when it read no file list
    juce::String effect;     ///< what a paste does with the files: "copy", "move", or the raw value
};

/** Starts a second process that reads the clipboard's file list as the platform's file managers do:
    on Linux xclip reads text/uri-list and x-special/gnome-copied-files from the X selection; on Windows
    clipboard_peer.exe reads CF_HDROP and "Preferred DropEffect". Message thread. */
FileListReadByPeer readFileListInAnotherProcess();
