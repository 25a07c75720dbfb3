#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** The MCP bridge's folder and file handling: real folders only, whole-file replacement, and
    deletion that never leaves the folder through a symbolic link. Message thread (the bridge's). */
struct McpFiles
{
    /** Creates a folder with its parents, refuses a symbolic link or a non-folder in its place,
        and makes it writable by its owner. */
    static juce::Result prepareFolder (const juce::File& folder);

    /** Writes a value as multi-line JSON through a hidden temporary file beside the target that
        then replaces it, so readers see the old file or the new one, never a part. Fails when
        the text is above limitBytes, when the target or its folder is a symbolic link, or on
        any write error; the target is then left as it was. Never waits for the disk: the bridge's
        files are answers read at once and a presence lease renewed every few seconds. */
    static juce::Result writeJsonFileAtomically (const juce::File& target, const juce::var& value, size_t limitBytes);

    /** Deletes a folder and everything in it. Symbolic links inside are removed as links; their
        targets are never entered. */
    static bool deleteFolderTree (const juce::File& folder);
};

} // namespace tavrin
