#include "kit/juce7/JsonText.h"

#include <string>

namespace tavrin
{

juce::String JsonText::toString (const juce::var& value, bool allOnOneLine, int maximumDecimalPlaces)
{
    return withValidEscapes (juce::JSON::toString (value, allOnOneLine, maximumDecimalPlaces));
}

juce::String JsonText::escapeString (const juce::String& text)
{
    return withValidEscapes (juce::JSON::escapeString (text));
}

juce::String JsonText::withValidEscapes (const juce::String& json)
{
    if (! json.contains ("\\a"))
        return json;

    // Outside strings JSON has no backslash, and inside them each one starts an escape of two
    // characters (or six for \uXXXX, whose digits hold no backslash): stepping over pairs finds them all.
    // A backslash byte never occurs inside a multi-byte UTF-8 sequence.
    const std::string in (json.toRawUTF8());
    std::string out;
    out.reserve (in.size() + 16);

    for (size_t i = 0; i < in.size(); ++i)
    {
        if (in[i] != '\\' || i + 1 >= in.size())
        {
            out += in[i];
            continue;
        }

        const auto escaped = in[++i];

        if (escaped == 'a')
        {
            out += "\\u0007";
        }
        else
        {
            out += '\\';
            out += escaped;
        }
    }

    return juce::String::fromUTF8 (out.data(), (int) out.size());
}

} // namespace tavrin
