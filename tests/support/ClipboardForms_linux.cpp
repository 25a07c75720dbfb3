/*
 * Answers the clipboard queries for X11. Ownership comes from the kit's X11 file selection, and
 * the peer read runs xclip, leaving paths and effect empty when xclip is absent.
 */
#include "support/ClipboardForms.h"

#include "kit/platform/FileUriList.h"
#include "kit/platform/X11FileSelection.h"
#include "support/Xclip.h"

const char* const clipboardFileListForm = "text/uri-list";

bool clipboardOffersThePublishedFileList()
{
    return tavrin::X11FileSelection::getInstance().ownsSelection();
}

FileListReadByPeer readFileListInAnotherProcess()
{
    FileListReadByPeer read;
    read.available = hasXclip();
    juce::String uriList, gnomeList;

    if (read.available && xclipReads ("text/uri-list", uriList))
        for (const auto& file : tavrin::FileUriList::fromText (uriList))
            read.paths.add (file.getFullPathName());

    // GNOME's form: the action, then the URIs.
    if (read.available && xclipReads ("x-special/gnome-copied-files", gnomeList))
        read.effect = gnomeList.upToFirstOccurrenceOf ("\n", false, false);

    return read;
}
