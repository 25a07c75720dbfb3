#include "kit/platform/FileUriList.h"

namespace tavrin
{

namespace
{
    bool isUnreserved (juce::uint8 c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    }

    int hexValue (juce::juce_wchar c) noexcept
    {
        return juce::CharacterFunctions::getHexDigitValue (c);
    }

    // Decodes %XX escapes byte by byte, then reads the bytes as UTF-8; an invalid escape gives false.
    bool decodePath (const juce::String& encoded, juce::String& path)
    {
        juce::MemoryOutputStream bytes;
        const auto* text = encoded.toRawUTF8();

        for (size_t i = 0; text[i] != 0; ++i)
        {
            if (text[i] != '%')
            {
                bytes.writeByte (text[i]);
                continue;
            }

            const auto high = text[i + 1] != 0 ? hexValue ((juce::juce_wchar) (juce::uint8) text[i + 1]) : -1;
            const auto low = high >= 0 && text[i + 2] != 0 ? hexValue ((juce::juce_wchar) (juce::uint8) text[i + 2]) : -1;

            if (high < 0 || low < 0)
                return false;

            bytes.writeByte ((char) (high * 16 + low));
            i += 2;
        }

        path = bytes.toUTF8();
        return true;
    }
}

juce::String FileUriList::toUri (const juce::File& file)
{
    juce::String uri ("file://");
    auto path = file.getFullPathName();

    // A Windows path is written with forward slashes and a slash before the drive: file:///C:/a/b.
    if (juce::File::getSeparatorChar() != '/')
    {
        path = path.replaceCharacter (juce::File::getSeparatorChar(), '/');

        if (path.length() >= 2 && path[1] == ':')
        {
            uri << "/" << path.substring (0, 2);
            path = path.substring (2);
        }
    }

    const auto* bytes = path.toRawUTF8();

    for (size_t i = 0; bytes[i] != 0; ++i)
    {
        const auto c = (juce::uint8) bytes[i];

        if (isUnreserved (c))
            uri += (char) c;
        else
            uri += "%" + juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
    }

    return uri;
}

juce::String FileUriList::toText (const juce::Array<juce::File>& files)
{
    juce::StringArray lines;

    for (const auto& file : files)
        lines.add (toUri (file));

    return lines.joinIntoString ("\r\n");
}

juce::Array<juce::File> FileUriList::fromText (const juce::String& text)
{
    juce::Array<juce::File> files;

    for (const auto& rawLine : juce::StringArray::fromLines (text))
    {
        const auto line = rawLine.trim();

        if (line.isEmpty() || line.startsWithChar ('#'))
            continue;

        if (! line.startsWithIgnoreCase ("file://"))
            return {};

        auto rest = line.substring (7);

        // An authority may name this machine; any other host is not a local file.
        if (rest.startsWithIgnoreCase ("localhost/"))
            rest = rest.substring (9);

        juce::String path;

        if (! rest.startsWithChar ('/') || ! decodePath (rest, path) || path.isEmpty())
            return {};

        // On Windows "/C:/a/b" names C:\a\b; on Linux it stays a path below a folder named "C:".
        if (juce::File::getSeparatorChar() != '/' && path.length() >= 3 && path[2] == ':')
            path = path.substring (1);

        files.add (juce::File (path));
    }

    return files;
}

} // namespace tavrin
