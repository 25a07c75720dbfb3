#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** The pieces of a relative folder path: split at "/" and "\\", with empty and blank pieces left out,
    so "//TAVRIN\\Shared/" names the same folder as "TAVRIN/Shared". Any thread. */
juce::StringArray relativePathPieces (const juce::String& relativePath);

/** The folder a relative path names below the user's application-data folder (or below `root` when
    one is given, as tests do); the root itself for a path without pieces. The one rule by which the
    maker's plug-ins find their shared files, so every product and instance agrees. Creates nothing;
    any thread. */
juce::File applicationDataFolder (const juce::String& relativePath, const juce::File& root = {});

/** Creates a folder and any missing parents; ok when it is there already. Another process creating one of
    the same parents at the same moment (two plug-ins starting at once) is no failure, as it is for JUCE's
    createDirectory. Any thread. */
juce::Result createFolder (const juce::File& folder);

} // namespace tavrin
