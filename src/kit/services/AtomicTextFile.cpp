#include "kit/services/AtomicTextFile.h"

#include "kit/juce7/StrictUtf8.h"

namespace tavrin
{

juce::Result writeBytesAtomically (const juce::File& target, const void* data, size_t numBytes, int temporaryFileOptions)
{
    juce::TemporaryFile temporary (target, temporaryFileOptions);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (out.failedToOpen())
        {
            const auto error = out.getStatus().getErrorMessage();
            return juce::Result::fail (error.isNotEmpty() ? error : "Could not create the temporary file.");
        }

        // Checked here: File::replaceWithText ignores a short write and would move it into place.
        const auto wrote = out.write (data, numBytes);
        out.flush();

        if (out.getStatus().failed())
            return out.getStatus();

        if (! wrote)
            return juce::Result::fail ("Incomplete file write.");
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("Could not replace the destination file. Check folder permissions.");

    return juce::Result::ok();
}

bool writeTextAtomically (const juce::File& target, const juce::String& text, int temporaryFileOptions)
{
    const auto utf8 = text.toUTF8();
    return writeBytesAtomically (target, utf8.getAddress(), utf8.sizeInBytes() - 1, temporaryFileOptions).wasOk();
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
