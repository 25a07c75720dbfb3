#include "kit/services/AtomicTextFile.h"

#include "kit/juce7/StrictUtf8.h"

namespace tavrin
{

bool writeTextAtomically (const juce::File& target, const juce::String& text, int temporaryFileOptions)
{
    juce::TemporaryFile temporary (target, temporaryFileOptions);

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

    // Not readIntoMemoryBlock: JUCE's streams stop at the size the path reports, and the path may
    // already name a shorter file that another writer moved into place after this one was opened.
    juce::MemoryOutputStream data;
    char buffer[4096];

    for (;;)
    {
        const auto numRead = in.read (buffer, (int) sizeof (buffer));

        if (numRead <= 0)
            break;

        data.write (buffer, (size_t) numRead);

        if ((juce::int64) data.getDataSize() > maxBytes)
            return {};
    }

    // Another program's bytes make a String only when they are strict UTF-8: JUCE reads past invalid ones.
    juce::String text;
    return StrictUtf8::toString (data.getData(), data.getDataSize(), text) ? text : juce::String();
}

} // namespace tavrin
