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

} // namespace tavrin
