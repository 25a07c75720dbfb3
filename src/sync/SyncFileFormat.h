#pragma once

#include <juce_core/juce_core.h>


namespace InstanceSync
{

/** The layout shared by the leader file and the state files: a compact header object without its
    closing brace, then ,"payload":, the payload's compact text and "}". Readers split at the first
    separator, so a lease renewal (same payload text) needs only the small header parsed again.
    Pure functions and file writes, callable from any thread. */
struct SyncFileFormat
{
    /** The bytes between header and payload. */
    static const char* const payloadSeparator;

    /** Files above this size are treated as invalid without being loaded. */
    static constexpr juce::int64 maxFileBytes = (juce::int64) 64 * 1024 * 1024;

    /** The whole file text for a header object and the payload's compact text. */
    static juce::String compose (const juce::var& header, const juce::String& payloadText);

    /** The compact text of a payload. */
    static juce::String serialisePayload (const juce::var& payload);

    /** Parses text that must hold exactly one JSON object (blanks aside); void for anything else,
        including trailing bytes after the object. */
    static juce::var parseObject (const juce::String& text);

    /** The next change stamp of a writer: never below now, always above its previous stamp. */
    static juce::int64 nextStamp (juce::int64 now, juce::int64 previous) noexcept;

    /** A whole file's text, read through one open handle: juce::File::loadFileAsString sizes its read by
        the path, so a file replaced meanwhile can come back cut short. Empty when the file is missing,
        unreadable, larger than `maxBytes` or not strict UTF-8 (see tavrin::StrictUtf8). */
    static juce::String readWholeFile (const juce::File& file, juce::int64 maxBytes = maxFileBytes);

    /** The first bytes of a file (at most `maxBytes`) and its last byte, through one open handle.
        False when the file cannot be read or is empty. */
    static bool readHeadAndLastByte (const juce::File& file, int maxBytes, juce::MemoryBlock& head, char& lastByte);

    /** Replaces `target` with `text` (UTF-8, no byte-order mark) through a hidden temporary file in the
        same folder, creating the folder first. False when anything fails; the old file then stays.
        Not waited onto the disk: the state and leader files are leases, renewed every few seconds. */
    static bool writeAtomically (const juce::File& target, const juce::String& text);
};

} // namespace InstanceSync
