#include "kit/services/McpFiles.h"

#include "kit/platform/SafeFiles.h"
#include "kit/services/ApplicationDataFolder.h"
#include "kit/juce7/StrictJson.h"

namespace tavrin
{

juce::Result McpFiles::prepareFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName();

    if (! folder.isSymbolicLink())
    {
        const auto created = createFolder (folder);

        if (created.failed())
            return juce::Result::fail ("Could not create MCP bridge folder: " + path + " (" + created.getErrorMessage() + ")");
    }

    if (folder.isSymbolicLink() || ! folder.isDirectory())
        return juce::Result::fail ("MCP bridge path is not a real directory: " + path);

    if (! SafeFiles::makeWritableByOwner (folder))
        return juce::Result::fail ("Could not make MCP bridge folder writable: " + path);

    return juce::Result::ok();
}

juce::Result McpFiles::writeJsonFileAtomically (const juce::File& target, const juce::var& value, size_t limitBytes)
{
    if (target.isSymbolicLink())
        return juce::Result::fail ("MCP output path cannot be a symbolic link: " + target.getFullPathName());

    const auto folder = target.getParentDirectory();

    if (! folder.isSymbolicLink())
    {
        const auto created = createFolder (folder);

        if (created.failed())
            return juce::Result::fail ("Could not create MCP output folder: " + created.getErrorMessage());
    }

    if (folder.isSymbolicLink() || ! folder.isDirectory())
        return juce::Result::fail ("MCP output folder is not a real directory: " + folder.getFullPathName());

    if (! SafeFiles::makeWritableByOwner (folder))
        return juce::Result::fail ("Could not make MCP bridge folder writable: " + folder.getFullPathName());

    const auto text = StrictJson::toText (value);
    const auto utf8 = text.toUTF8();
    const auto numBytes = utf8.sizeInBytes() - 1;

    if (numBytes > limitBytes)
        return juce::Result::fail ("MCP JSON output exceeds the " + juce::String ((juce::int64) (limitBytes / 1048576)) + " MB limit");

    // Hidden, so a client listing the folder never takes the half-written file for an answer.
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        // Unbuffered, so it needs no flush(), which would force the file to the disk: a presence lease
        // renewed every few seconds and answers read at once are not worth a disk sync on the message thread.
        juce::FileOutputStream out (temporary.getFile(), 0);

        const auto written = ! out.failedToOpen() && out.write (utf8.getAddress(), numBytes) && out.getStatus().wasOk();

        if (! written)
            return juce::Result::fail ("Could not stage MCP JSON file: " + target.getFullPathName());
    }

    if (! SafeFiles::makeWritableByOwner (temporary.getFile()))
        return juce::Result::fail ("Could not make MCP bridge file writable: " + temporary.getFile().getFullPathName());

    // One rename, which replaces the target whole; no retry loop that would sleep on the message thread.
    if (! temporary.getFile().replaceFileIn (target))
        return juce::Result::fail ("Could not publish MCP JSON file: " + target.getFullPathName());

    if (! SafeFiles::makeWritableByOwner (target))
        return juce::Result::fail ("Could not make MCP bridge file writable: " + target.getFullPathName());

    return juce::Result::ok();
}

bool McpFiles::deleteFolderTree (const juce::File& folder)
{
    // JUCE 7's deleteRecursively (false) removes a linked folder as a link and never lists its contents.
    return folder.deleteRecursively (false);
}

} // namespace tavrin
