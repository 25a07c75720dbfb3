/*
 * Builds and reads the one text layout shared by the leader file and the state files. compose and
 * serialisePayload produce the text, parseObject reads a header back, and nextStamp orders change
 * stamps. readWholeFile and readHeadAndLastByte read a file through a single open handle, and
 * writeAtomically replaces a file in one step.
 */
#include "sync/SyncFileFormat.h"

#include "kit/juce7/CompactJson.h"
#include "kit/juce7/StrictJson.h"
#include "kit/juce7/StrictUtf8.h"
#include "kit/platform/SharedFileReader.h"
#include "kit/services/ApplicationDataFolder.h"
#include "kit/services/AtomicTextFile.h"

namespace InstanceSync
{

const char* const SyncFileFormat::payloadSeparator = ",\"payload\":";

juce::String SyncFileFormat::compose (const juce::var& header, const juce::String& payloadText)
{
    // Example: header {"mode":1} and payload [2] give {"mode":1 + ,"payload": + [2] + }, which is
    // {"mode":1,"payload":[2]}.
    const auto headerText = tavrin::CompactJson::toString (header);
    jassert (headerText.endsWithChar ('}'));
    return headerText.dropLastCharacters (1) + payloadSeparator + payloadText + "}";
}

juce::String SyncFileFormat::serialisePayload (const juce::var& payload)
{
    return tavrin::CompactJson::toString (payload);
}

juce::var SyncFileFormat::parseObject (const juce::String& text)
{
    // The strict reader refuses trailing bytes, deep nesting and numbers JUCE's reader overflows on;
    // "\a", which JUCE 7 wrote into older files, is still read.
    juce::var parsed;

    if (tavrin::StrictJson::parse (text, parsed, tavrin::StrictJson::Extras::juce7Escapes).failed() || ! parsed.isObject())
        return {};

    return parsed;
}

juce::int64 SyncFileFormat::nextStamp (juce::int64 now, juce::int64 previous) noexcept
{
    // Keeps stamps strictly rising even when the clock stalls or steps back: now 1000 after 1000
    // gives 1001; now 1500 after 1000 gives 1500.
    return juce::jmax (now, previous + 1);
}

juce::String SyncFileFormat::readWholeFile (const juce::File& file, juce::int64 maxBytes)
{
    const auto opened = tavrin::openSharedForReading (file);

    if (opened == nullptr)
        return {};

    auto& in = *opened;

    // The size comes from seeking to the end on the same handle that is read later, so it matches
    // the bytes actually read.
    if (! in.seekg (0, std::ios::end))
        return {};

    const auto size = (juce::int64) in.tellg();

    // An empty file and one above maxBytes both give empty text before any buffer is allocated.
    if (size <= 0 || size > maxBytes || ! in.seekg (0, std::ios::beg))
        return {};

    juce::HeapBlock<char> bytes ((size_t) size);

    // A short read fails the whole call instead of returning a partial text.
    if (! in.read (bytes.get(), (std::streamsize) size))
        return {};

    // Bytes that are not strict UTF-8 make no String: JUCE would read past them later.
    juce::String text;
    return tavrin::StrictUtf8::toString (bytes.get(), (size_t) size, text) ? text : juce::String();
}

bool SyncFileFormat::readHeadAndLastByte (const juce::File& file, int maxBytes, juce::MemoryBlock& head, char& lastByte)
{
    const auto opened = tavrin::openSharedForReading (file);

    if (opened == nullptr)
        return false;

    auto& in = *opened;

    if (! in.seekg (0, std::ios::end))
        return false;

    const auto size = (juce::int64) in.tellg();

    // The last byte is read before rewinding; a zero-length file fails here.
    if (size <= 0 || ! in.seekg (-1, std::ios::end) || ! in.get (lastByte) || ! in.seekg (0, std::ios::beg))
        return false;

    // Reads min(maxBytes, size): maxBytes 4096 on a 100-byte file reads all 100 bytes, and on a
    // 10000-byte file reads the first 4096.
    head.setSize ((size_t) juce::jmin ((juce::int64) maxBytes, size));
    return (bool) in.read (static_cast<char*> (head.getData()), (std::streamsize) head.getSize());
}

bool SyncFileFormat::writeAtomically (const juce::File& target, const juce::String& text)
{
    const auto folder = target.getParentDirectory();

    // The folder must exist first, because the temporary file is made next to the target.
    if (tavrin::createFolder (folder).failed())
        return false;

    return tavrin::writeTextAtomically (target, text, juce::TemporaryFile::useHiddenFile, tavrin::FileLifetime::renewed);
}

} // namespace InstanceSync
