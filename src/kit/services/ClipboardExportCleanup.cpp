/*
 * Deletes export folders older than a day found exactly two levels below a root, walking only real
 * sub-folders so that a link never leads the sweep elsewhere. A once-per-process wrapper runs the
 * sweep with the current time.
 */
#include "kit/services/ClipboardExportCleanup.h"

#include <mutex>

namespace tavrin
{

namespace
{

bool isExportId (const juce::String& name)
{
    // Only a name of exactly 32 lowercase hexadecimal digits counts, so an uppercase, shorter or
    // hand-made name is left alone.
    return name.length() == 32 && name.containsOnly ("0123456789abcdef");
}

/** Real sub-folders only: a link to a folder is a directory to JUCE, and would lead outside. */
juce::Array<juce::File> realFoldersIn (const juce::File& folder)
{
    juce::Array<juce::File> folders;

    for (const auto& child : folder.findChildFiles (juce::File::findDirectories | juce::File::ignoreHiddenFiles, false))
        if (! child.isSymbolicLink())
            folders.add (child);

    return folders;
}

} // namespace

int removeOldClipboardExports (const juce::File& exportsRoot, juce::Time now)
{
    if (exportsRoot.isSymbolicLink() || ! exportsRoot.isDirectory())
        return 0;

    // If now is noon, a folder last modified before noon the previous day is removed; one modified
    // at exactly the cut-off stays, because the comparison is strict.
    const auto cutOff = now - juce::RelativeTime::days (1.0);
    auto removed = 0;

    for (const auto& label : realFoldersIn (exportsRoot))
        for (const auto& id : realFoldersIn (label))
            if (isExportId (id.getFileName()) && id.getLastModificationTime() < cutOff && id.deleteRecursively (false))
                ++removed;

    return removed;
}

void removeOldClipboardExportsOnce (const juce::File& exportsRoot)
{
    static std::once_flag once;
    std::call_once (once, [&exportsRoot] { removeOldClipboardExports (exportsRoot, juce::Time::getCurrentTime()); });
}

} // namespace tavrin
