#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** Local files as "file://" URIs in the text/uri-list form that Linux desktops exchange for
    drags and pastes: every byte outside the unreserved characters and "/" is percent-encoded,
    so spaces, "#", "%" and non-ASCII names survive. A Windows path is written as file:///C:/a/b.
    Any thread; no state. */
struct FileUriList
{
    /** "file://" followed by the encoded absolute path. */
    static juce::String toUri (const juce::File& file);

    /** The URIs of the files, one per line, separated by CR LF. */
    static juce::String toText (const juce::Array<juce::File>& files);

    /** The files named by a uri-list text. Comment lines ("#") and blank lines are skipped; the result
        is empty when any other line is not a local file URI, because then the text is no file list. */
    static juce::Array<juce::File> fromText (const juce::String& text);
};

} // namespace tavrin
