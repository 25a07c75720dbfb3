#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** What a file written atomically is for, which decides whether the write waits for the disk. */
enum class FileLifetime
{
    /** The user's work (projects, settings, MIDI files, presets): on the disk before the write returns. */
    kept,
    /** A lease or heartbeat rewritten on a timer: replaced atomically, never waited for. A power cut can
        lose it, and the next renewal writes it again; a disk sync every few seconds would stall the host. */
    renewed
};

/** The disk steps of writeBytesAtomically after the temporary file was written: by default the platform's
    sync calls and JUCE's replace. A seam, so a test can see the order of the steps and make one fail. */
struct AtomicWriteSteps
{
    virtual ~AtomicWriteSteps() = default;

    /** Puts the written temporary file on the disk; false stops the write before the replace. */
    virtual bool syncFile (const juce::File& temporaryFile);
    /** Moves the temporary file over its target. */
    virtual bool replace (const juce::TemporaryFile& temporary);
    /** Puts the folder's new entry on the disk once the replace is done (a failure is not reported:
        the new file is already in place). */
    virtual bool syncFolder (const juce::File& folder);
};

/** Writes bytes to a temporary file beside `target` and moves it over the target, so readers see the old
    file or the new one, never a part. A kept file is put on the disk before the move and its folder after,
    so that holds after a power cut too; a renewed one skips both syncs. The folder must exist. On failure
    the target stays as it was and the result says which step failed. temporaryFileOptions are
    juce::TemporaryFile's flags for the temporary file's name. The one temporary-file-then-rename writer of
    the kit; any thread. */
juce::Result writeBytesAtomically (const juce::File& target, const void* data, size_t numBytes,
                                   int temporaryFileOptions = juce::TemporaryFile::useHiddenFile,
                                   FileLifetime lifetime = FileLifetime::kept);

/** writeBytesAtomically with its disk steps taken from `steps`. */
juce::Result writeBytesAtomically (const juce::File& target, const void* data, size_t numBytes,
                                   int temporaryFileOptions, AtomicWriteSteps& steps,
                                   FileLifetime lifetime = FileLifetime::kept);

/** Writes `text` as UTF-8 (no byte-order mark) through writeBytesAtomically. Returns false, leaving the
    target as it was, when any step fails. Any thread. */
bool writeTextAtomically (const juce::File& target, const juce::String& text,
                          int temporaryFileOptions = juce::TemporaryFile::useHiddenFile,
                          FileLifetime lifetime = FileLifetime::kept);

/** The file's text, or an empty string when it is missing, unreadable, larger than `maxBytes` (a file
    that size is not one of ours and is never loaded whole) or not strict UTF-8 (see StrictUtf8). Reads the opened file to its end,
    so a writer replacing the file meanwhile never gives a cut text. Any thread. */
juce::String readTextCapped (const juce::File& file, juce::int64 maxBytes);

} // namespace tavrin
