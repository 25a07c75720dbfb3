#include "sync/SyncFileFormat.h"

#include "kit/juce7/CompactJson.h"

#include <fstream>

namespace InstanceSync
{

const char* const SyncFileFormat::payloadSeparator = ",\"payload\":";

juce::String SyncFileFormat::compose (const juce::var& header, const juce::String& payloadText)
{
    const auto headerText = tavrin::CompactJson::toString (header);
    jassert (headerText.endsWithChar ('}'));
    return headerText.dropLastCharacters (1) + payloadSeparator + payloadText + "}";
}

juce::String SyncFileFormat::serialisePayload (const juce::var& payload)
{
    return tavrin::CompactJson::toString (payload);
}

namespace
{
    // JUCE's parser stops after the first value and ignores what follows; a file with trailing bytes
    // was not written by us and is rejected. Multi-byte UTF-8 never matches the ASCII bytes scanned here.
    bool endsWithFirstValue (const char* text)
    {
        int depth = 0;
        bool inString = false;

        for (auto* p = text; *p != 0; ++p)
        {
            const auto c = *p;

            if (inString)
            {
                if (c == '\\' && p[1] != 0)
                    ++p;
                else if (c == '"')
                    inString = false;
            }
            else if (c == '"')
            {
                inString = true;
            }
            else if (c == '{' || c == '[')
            {
                ++depth;
            }
            else if (c == '}' || c == ']')
            {
                if (--depth == 0)
                {
                    for (++p; *p != 0; ++p)
                        if (! juce::CharacterFunctions::isWhitespace (*p))
                            return false;

                    return true;
                }
            }
        }

        return false;
    }
}

juce::var SyncFileFormat::parseObject (const juce::String& text)
{
    juce::var parsed;

    if (juce::JSON::parse (text, parsed).failed() || ! parsed.isObject())
        return {};

    return endsWithFirstValue (text.toRawUTF8()) ? parsed : juce::var();
}

juce::int64 SyncFileFormat::nextStamp (juce::int64 now, juce::int64 previous) noexcept
{
    return juce::jmax (now, previous + 1);
}

juce::String SyncFileFormat::readWholeFile (const juce::File& file, juce::int64 maxBytes)
{
    std::ifstream in (file.getFullPathName().toStdString(), std::ios::binary);

    if (! in.is_open() || ! in.seekg (0, std::ios::end))
        return {};

    const auto size = (juce::int64) in.tellg();

    if (size <= 0 || size > maxBytes || ! in.seekg (0, std::ios::beg))
        return {};

    juce::HeapBlock<char> bytes ((size_t) size);

    if (! in.read (bytes.get(), (std::streamsize) size))
        return {};

    return juce::String::fromUTF8 (bytes.get(), (int) size);
}

bool SyncFileFormat::readHeadAndLastByte (const juce::File& file, int maxBytes, juce::MemoryBlock& head, char& lastByte)
{
    std::ifstream in (file.getFullPathName().toStdString(), std::ios::binary);

    if (! in.is_open() || ! in.seekg (0, std::ios::end))
        return false;

    const auto size = (juce::int64) in.tellg();

    if (size <= 0 || ! in.seekg (-1, std::ios::end) || ! in.get (lastByte) || ! in.seekg (0, std::ios::beg))
        return false;

    head.setSize ((size_t) juce::jmin ((juce::int64) maxBytes, size));
    return (bool) in.read (static_cast<char*> (head.getData()), (std::streamsize) head.getSize());
}

bool SyncFileFormat::writeAtomically (const juce::File& target, const juce::String& text)
{
    const auto folder = target.getParentDirectory();

    if (! folder.isDirectory() && ! folder.createDirectory())
        return false;

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    if (! temporary.getFile().replaceWithText (text, false, false, "\r\n"))
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

} // namespace InstanceSync
