#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** Creates a new, empty folder for one exported MIDI file: the user's cache folder ($XDG_CACHE_HOME
    when it is an absolute path, else ~/.cache), then "Tavrin MIDI Exports", then the label made legal
    as a file name, then a fresh random id, so two exports never share a folder and file names may repeat
    across exports. The folders from "Tavrin MIDI Exports" down are the user's own and closed to others
    (owner-only permissions); an existing one that is a symbolic link or belongs to another user is
    refused, never written into. Returns the empty File when the folder cannot be made. The first call of a
    process removes the export folders older than a day (removeOldClipboardExports); newer ones stay, since
    a drag or paste may still read from them. Any thread. */
juce::File makeClipboardExportFolder (const juce::String& label);

/** The user's cache folder: $XDG_CACHE_HOME when it is an absolute path, else ~/.cache (on Windows the
    user's temporary folder, which is the user's own there). Any thread. */
juce::File userCacheFolder();

} // namespace tavrin
