#include "kit/services/AtomicTextFile.h"

#include "kit/juce7/StrictUtf8.h"
#include "kit/platform/DiskSync.h"
#include "kit/platform/SharedFileReader.h"

namespace tavrin
{

bool AtomicWriteSteps::syncFile (const juce::File& temporaryFile)
{
    return syncFileToDisk (temporaryFile);
}

bool AtomicWriteSteps::replace (const juce::TemporaryFile& temporary)
{
    return temporary.overwriteTargetFileWithTemporary();
}

bool AtomicWriteSteps::syncFolder (const juce::File& folder)
{
    return syncFolderToDisk (folder);
}

juce::Result writeBytesAtomically (const juce::File& target, const void* data, size_t numBytes, int temporaryFileOptions,
                                   FileLifetime lifetime)
{
    AtomicWriteSteps steps;
    return writeBytesAtomically (target, data, numBytes, temporaryFileOptions, steps, lifetime);
}

juce::Result writeBytesAtomically (const juce::File& target, const void* data, size_t numBytes, int temporaryFileOptions,
                                   AtomicWriteSteps& steps, FileLifetime lifetime)
{
    juce::TemporaryFile temporary (target, temporaryFileOptions);
    const auto kept = lifetime == FileLifetime::kept;

    {
        // Unbuffered, so every write reports its own failure and nothing needs flush(), which would force
        // the file to the disk (fsync, FlushFileBuffers): only a kept file is synced, once, below.
        juce::FileOutputStream out (temporary.getFile(), 0);

        if (out.failedToOpen())
        {
            const auto error = out.getStatus().getErrorMessage();
            return juce::Result::fail (error.isNotEmpty() ? error : "Could not create the temporary file.");
        }

        // Checked here: File::replaceWithText ignores a short write and would move it into place.
        const auto wrote = out.write (data, numBytes);

        if (out.getStatus().failed())
            return out.getStatus();

        if (! wrote)
            return juce::Result::fail ("Incomplete file write.");
    }

    // On the disk before the rename: otherwise a power cut soon after can leave the new name on an empty file.
    if (kept && ! steps.syncFile (temporary.getFile()))
        return juce::Result::fail ("Could not write the file to disk.");

    // Never onto a folder: rename() refuses that on Linux, but Wine's ReplaceFileW (Windows plug-ins
    // run under Wine on Linux too) replaces a folder with everything in it.
    if (target.isDirectory() || ! steps.replace (temporary))
        return juce::Result::fail ("Could not replace the destination file. Check folder permissions.");

    if (kept)
        steps.syncFolder (target.getParentDirectory());

    return juce::Result::ok();
}

bool writeTextAtomically (const juce::File& target, const juce::String& text, int temporaryFileOptions, FileLifetime lifetime)
{
    const auto utf8 = text.toUTF8();
    return writeBytesAtomically (target, utf8.getAddress(), utf8.sizeInBytes() - 1, temporaryFileOptions, lifetime).wasOk();
}

juce::String readTextCapped (const juce::File& file, juce::int64 maxBytes)
{
    if (! file.existsAsFile())
        return {};

    // Opened so that another process's replace neither fails nor waits on this reader (Windows).
    const auto in = openSharedForReading (file);

    if (in == nullptr)
        return {};

    // Read to the end of what was opened: the path may already name a shorter file that another
    // writer moved into place after this one was opened.
    juce::MemoryOutputStream data;
    char buffer[4096];

    for (;;)
    {
        const auto numRead = (int) in->read (buffer, (std::streamsize) sizeof (buffer)).gcount();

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
