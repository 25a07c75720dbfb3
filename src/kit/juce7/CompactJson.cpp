/*
 * Writes a var as JSON text with no blanks by recursing through arrays and dynamic objects.
 * Strings and property names are quoted and escaped through JsonText, numbers use the var's own
 * text, and anything JSON cannot express becomes null.
 */
#include "kit/juce7/CompactJson.h"

#include "kit/juce7/JsonText.h"

#include <cmath>

namespace tavrin
{

namespace
{
    void writeString (juce::OutputStream& out, const juce::String& text)
    {
        out << '"' << JsonText::escapeString (text) << '"';
    }
}

void CompactJson::write (juce::OutputStream& out, const juce::var& value)
{
    if (value.isString())
    {
        writeString (out, value.toString());
    }
    else if (value.isBool())
    {
        out << (static_cast<bool> (value) ? "true" : "false");
    }
    else if (value.isInt() || value.isInt64())
    {
        out << value.toString();
    }
    else if (value.isDouble())
    {
        const auto number = static_cast<double> (value);

        // NaN and infinities have no JSON literal, so they are written as null to keep the text
        // readable.
        if (std::isfinite (number))
            out << value.toString();
        else
            out << "null";
    }
    else if (auto* array = value.getArray())
    {
        out << '[';

        for (int i = 0; i < array->size(); ++i)
        {
            if (i > 0)
                out << ',';

            write (out, array->getReference (i));
        }

        out << ']';
    }
    else if (auto* object = value.getDynamicObject())
    {
        const auto& properties = object->getProperties();
        out << '{';

        for (int i = 0; i < properties.size(); ++i)
        {
            if (i > 0)
                out << ',';

            // Property names are Identifiers; they are escaped exactly like string values, so a
            // name holding a quote or a control character stays valid.
            writeString (out, properties.getName (i).toString());
            out << ':';
            write (out, properties.getValueAt (i));
        }

        out << '}';
    }
    else
    {
        // void, undefined, methods and binary data have no JSON form
        out << "null";
    }
}

juce::String CompactJson::toString (const juce::var& value)
{
    // 1024 is only the starting buffer size; the stream grows as needed.
    juce::MemoryOutputStream out (1024);
    write (out, value);
    return out.toUTF8();
}

} // namespace tavrin
