#include "kit/services/AtomicTextFile.h"

namespace tavrin
{

bool writeTextAtomically (const juce::File& target, const juce::String& text)
{
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (out.failedToOpen())
            return false;

        // Checked here: File::replaceWithText ignores a short write and would move it into place.
        if (! out.writeText (text, false, false, nullptr))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}

juce::String readTextCapped (const juce::File& file, juce::int64 maxBytes)
{
    if (! file.existsAsFile())
        return {};

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    juce::MemoryBlock data;
    in.readIntoMemoryBlock (data, (ssize_t) (maxBytes + 1));

    if ((juce::int64) data.getSize() > maxBytes)
        return {};

    return juce::String::createStringFromData (data.getData(), (int) data.getSize());
}

} // namespace tavrin
