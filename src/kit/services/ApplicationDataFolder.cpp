#include "kit/services/ApplicationDataFolder.h"

namespace tavrin
{

juce::StringArray relativePathPieces (const juce::String& relativePath)
{
    juce::StringArray pieces;
    pieces.addTokens (relativePath, "/\\", {});
    pieces.removeEmptyStrings();
    return pieces;
}

juce::File applicationDataFolder (const juce::String& relativePath, const juce::File& root)
{
    auto folder = root != juce::File() ? root : juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

    for (const auto& piece : relativePathPieces (relativePath))
        folder = folder.getChildFile (piece);

    return folder;
}

juce::Result createFolder (const juce::File& folder)
{
    // A pass fails only at a level that appeared meanwhile, so the next one gets past it: a pass per level.
    int levels = 1;

    for (auto parent = folder.getParentDirectory(); parent != parent.getParentDirectory(); parent = parent.getParentDirectory())
        ++levels;

    auto result = juce::Result::ok();

    for (int pass = 0; pass < levels; ++pass)
    {
        result = folder.createDirectory();

        if (result.wasOk() || folder.isDirectory())
            return juce::Result::ok();
    }

    return result;
}

} // namespace tavrin
