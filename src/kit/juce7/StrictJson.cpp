/*
 * Parses UTF-8 JSON by recursive descent over a byte range into juce::var trees, and rewrites var
 * trees into a canonical form. StrictReader moves pos towards end. readValue dispatches on the
 * first byte to the object, array, string, literal or number reader, and these call back into
 * readValue for nested values while carrying the nesting depth. The first failure message is kept
 * in error, and every reader returns false up the chain, so parse reports only that message.
 * normalise works on any var tree and does not use the reader: it copies arrays, sorts object keys
 * and turns whole doubles into integers.
 */
#include "kit/juce7/StrictJson.h"

#include "kit/juce7/CheckedNumber.h"
#include "kit/juce7/StrictUtf8.h"
#include "kit/juce7/JsonText.h"

#include <algorithm>
#include <cmath>

namespace tavrin
{
namespace
{
// Holds the read position and the first error for one parse; pos only ever moves forward.
struct StrictReader
{
    const unsigned char* pos;
    const unsigned char* end;
    StrictJson::Extras extras;
    juce::String error;

    // A message that is already set is kept, so the innermost and most specific reason survives
    // while the outer readers also fail on their way back up.
    bool fail (const char* message)
    {
        if (error.isEmpty())
            error = message;

        return false;
    }

    void skipWhitespace() noexcept
    {
        while (pos < end && (*pos == ' ' || *pos == '\t' || *pos == '\n' || *pos == '\r'))
            ++pos;
    }

    // Compares the rest of the literal byte by byte from pos. "tru" at the end of the text fails
    // here, while "trueX" succeeds and leaves 'X' for the caller to refuse.
    bool matchWord (const char* word)
    {
        for (; *word != 0; ++word, ++pos)
            if (pos >= end || *pos != (unsigned char) *word)
                return fail ("Invalid literal");

        return true;
    }

    // depth counts the enclosing containers; readObject and readArray receive one more and check
    // it themselves. Any byte no case matches, such as a single quote or a stray letter, goes to
    // readNumber, which refuses it as a syntax error.
    bool readValue (juce::var& out, int depth)
    {
        skipWhitespace();

        if (pos >= end)
            return fail ("Unexpected end of text");

        switch (*pos)
        {
            case '{':  return readObject (out, depth + 1);
            case '[':  return readArray (out, depth + 1);
            case '"':
            {
                juce::String text;

                if (! readString (text))
                    return false;

                out = text;
                return true;
            }
            // out is set before the match; on a mismatch false is returned and the caller discards
            // it.
            case 't':  out = true;  return matchWord ("true");
            case 'f':  out = false; return matchWord ("false");
            case 'n':  out = juce::var(); return matchWord ("null");
            default:   return readNumber (out);
        }
    }

    bool readObject (juce::var& out, int depth)
    {
        // Because parse starts at depth 0, the outermost container is depth 1, so 512 nested
        // containers are read and the 513th is refused.
        if (depth > StrictJson::maxDepth)
            return fail ("Nesting is too deep");

        ++pos;
        juce::DynamicObject::Ptr object (new juce::DynamicObject());
        skipWhitespace();

        if (pos < end && *pos == '}')
        {
            ++pos;
            out = juce::var (object.get());
            return true;
        }

        // members counts the member about to be read, so the check refuses the object as its
        // 10001st member begins.
        for (int members = 1;; ++members)
        {
            if (members > StrictJson::maxObjectMembers)
                return fail ("Too many members in one object");

            skipWhitespace();

            // This also refuses a trailing comma, as in {"a":1,}, because after the comma a '}' is
            // found instead of a quote.
            if (pos >= end || *pos != '"')
                return fail ("Expected a property name");

            juce::String key;

            if (! readString (key))
                return false;

            if (key.isEmpty())
                return fail ("Empty property name");

            skipWhitespace();

            if (pos >= end || *pos != ':')
                return fail ("Expected ':'");

            ++pos;
            juce::var value;

            if (! readValue (value, depth))
                return false;

            // A repeated key replaces the value stored earlier under the same identifier, so the
            // last occurrence wins.
            object->setProperty (juce::Identifier (key), value);
            skipWhitespace();

            if (pos < end && *pos == ',')
            {
                ++pos;
                continue;
            }

            if (pos < end && *pos == '}')
            {
                ++pos;
                out = juce::var (object.get());
                return true;
            }

            return fail ("Expected ',' or '}'");
        }
    }

    bool readArray (juce::var& out, int depth)
    {
        if (depth > StrictJson::maxDepth)
            return fail ("Nesting is too deep");

        ++pos;
        juce::Array<juce::var> items;
        skipWhitespace();

        if (pos < end && *pos == ']')
        {
            ++pos;
            out = items;
            return true;
        }

        for (;;)
        {
            juce::var item;

            // After a comma a ']' reaches readValue and then readNumber, so [1,] fails with a
            // syntax error.
            if (! readValue (item, depth))
                return false;

            items.add (std::move (item));
            skipWhitespace();

            if (pos < end && *pos == ',')
            {
                ++pos;
                continue;
            }

            if (pos < end && *pos == ']')
            {
                ++pos;
                out = std::move (items);
                return true;
            }

            return fail ("Expected ',' or ']'");
        }
    }

    // Returns the value of the next four hex digits, or -1 when fewer than four bytes remain or
    // one is not a hex digit; callers end the parse on any -1.
    int readHex4()
    {
        if (end - pos < 4)
            return -1;

        int value = 0;

        for (int i = 0; i < 4; ++i)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) *pos++);

            if (digit < 0)
                return -1;

            value = (value << 4) | digit;
        }

        return value;
    }

    // One UTF-8 sequence, by the rules every reader of outside text shares.
    bool readUtf8Char (juce::juce_wchar& c)
    {
        const auto length = StrictUtf8::decode (pos, end, c);

        if (length == 0)
            return fail ("Invalid UTF-8");

        pos += length;
        return true;
    }

    // Called with pos on the opening quote. Plain ASCII is copied byte by byte. Raw UTF-8 and
    // escapes are both turned into a code point first and re-encoded at the end of the loop body,
    // so the buffer only ever receives valid UTF-8.
    bool readString (juce::String& out)
    {
        ++pos;
        juce::MemoryOutputStream buffer;

        for (;;)
        {
            if (pos >= end)
                return fail ("Unterminated string");

            const auto byte = *pos;

            if (byte == '"')
            {
                ++pos;
                out = buffer.toUTF8();
                return true;
            }

            // Raw bytes below 0x20, tab and newline included, are allowed only as escapes.
            if (byte < 0x20)
                return fail ("Control character in string");

            if (byte < 0x80 && byte != '\\')
            {
                buffer.writeByte ((char) byte);
                ++pos;
                continue;
            }

            juce::juce_wchar c = 0;

            if (byte >= 0x80)
            {
                if (! readUtf8Char (c))
                    return false;
            }
            else
            {
                ++pos;

                if (pos >= end)
                    return fail ("Unterminated string");

                switch (*pos++)
                {
                    case '"':  c = '"'; break;
                    case '\\': c = '\\'; break;
                    case '/':  c = '/'; break;
                    case 'b':  c = '\b'; break;
                    case 'a':
                        // JUCE 7's writer escapes the bell character so; files it wrote stay readable.
                        if (extras != StrictJson::Extras::juce7Escapes)
                            return fail ("Invalid escape in string");

                        c = '\a';
                        break;
                    case 'f':  c = '\f'; break;
                    case 'n':  c = '\n'; break;
                    case 'r':  c = '\r'; break;
                    case 't':  c = '\t'; break;
                    case 'u':
                    {
                        const auto unit = readHex4();

                        if (unit < 0)
                            return fail ("Invalid unicode escape");

                        c = (juce::juce_wchar) unit;

                        if (unit >= 0xd800 && unit <= 0xdbff)
                        {
                            if (end - pos < 2 || pos[0] != '\\' || pos[1] != 'u')
                                return fail ("Lone surrogate in string");

                            pos += 2;
                            const auto low = readHex4();

                            // readHex4's -1 for bad digits is also below 0xdc00, so it is refused
                            // here as well.
                            if (low < 0xdc00 || low > 0xdfff)
                                return fail ("Lone surrogate in string");

                            c = (juce::juce_wchar) (0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00));
                        }
                        else if (unit >= 0xdc00 && unit <= 0xdfff)
                        {
                            return fail ("Lone surrogate in string");
                        }
                        else if (unit == 0)
                        {
                            return fail ("NUL character in string");
                        }

                        break;
                    }
                    default:
                        return fail ("Invalid escape in string");
                }
            }

            buffer.appendUTF8Char (c);
        }
    }

    static bool isDigit (unsigned char c) noexcept   { return c >= '0' && c <= '9'; }

    // Consumes the longest run that fits the JSON number grammar; a leading zero takes no further
    // digits, so in 01 the 1 is left over and refused later as unexpected text. A number with no
    // fraction and no exponent is tried as a 64-bit integer first; fractions, exponents and
    // integers too large for 64 bits go through CheckedNumber::parseDouble.
    bool readNumber (juce::var& out)
    {
        const auto* start = pos;
        const bool negative = *pos == '-';

        if (negative)
            ++pos;

        if (pos >= end || ! isDigit (*pos))
            return fail ("Syntax error");

        if (*pos == '0')
            ++pos;
        else
            while (pos < end && isDigit (*pos))
                ++pos;

        const auto* integerEnd = pos;
        bool isWhole = true;

        if (pos < end && *pos == '.')
        {
            isWhole = false;
            ++pos;

            if (pos >= end || ! isDigit (*pos))
                return fail ("Syntax error in number");

            while (pos < end && isDigit (*pos))
                ++pos;
        }

        if (pos < end && (*pos == 'e' || *pos == 'E'))
        {
            isWhole = false;
            ++pos;

            if (pos < end && (*pos == '+' || *pos == '-'))
                ++pos;

            if (pos >= end || ! isDigit (*pos))
                return fail ("Syntax error in number");

            while (pos < end && isDigit (*pos))
                ++pos;
        }

        if (isWhole)
        {
            // Accumulate towards the sign so the most negative 64-bit value still fits.
            juce::int64 value = 0;
            bool fits = true;
            constexpr auto limit = std::numeric_limits<juce::int64>::min();

            // Digits are subtracted so value stays at or below zero. The check is value*10 - d >=
            // limit rearranged, and integer division rounds the negative bound towards zero.
            // Example: -9223372036854775808 reaches -922337203685477580 with d = 8; the bound
            // equals that value, so value becomes exactly limit.
            for (const auto* digit = start + (negative ? 1 : 0); digit < integerEnd && fits; ++digit)
            {
                const int d = *digit - '0';

                if (value < (limit + d) / 10)
                    fits = false;
                else
                    value = value * 10 - d;
            }

            // Positive 9223372036854775808 also lands on limit, but it cannot be negated, so it
            // falls through to the double path.
            if (fits && ! negative && value == limit)
                fits = false;

            if (fits)
            {
                if (! negative)
                    value = -value;

                // Values in 32-bit range are stored as int and the rest as int64, which is what
                // isInteger in the header tests for.
                if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
                    out = (int) value;
                else
                    out = value;

                return true;
            }
        }

        // Not JUCE's readDoubleValue: its exponent overflows an int on "3e3333333333".
        const auto value = CheckedNumber::parseDouble ((const char*) start, (const char*) pos);

        // When no value comes back, the parse fails rather than storing anything for this number.
        if (! value.has_value())
            return fail ("Number out of range");

        out = *value;
        return true;
    }
};

bool codePointLess (const juce::Identifier& a, const juce::Identifier& b)
{
    // juce::String compares code points, which orders as the UTF-8 bytes do.
    return a.toString().compare (b.toString()) < 0;
}
} // namespace

juce::Result StrictJson::parse (const juce::String& text, juce::var& result, Extras extras)
{
    // Reads the String's UTF-8 bytes, so a String and the same text as bytes parse alike.
    return parse (text.toRawUTF8(), text.getNumBytesAsUTF8(), result, extras);
}

juce::Result StrictJson::parse (const char* utf8, size_t numBytes, juce::var& result, Extras extras)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (utf8);

    if (numBytes >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        bytes += 3;
        numBytes -= 3;
    }

    StrictReader reader { bytes, bytes + numBytes, extras, {} };
    juce::var value;

    // result is assigned only after the whole text is accepted, so on failure the caller's var is
    // left unchanged.
    if (! reader.readValue (value, 0))
        return juce::Result::fail (reader.error);

    reader.skipWhitespace();

    // Anything other than white space after the first value, such as a second value, fails the
    // whole parse.
    if (reader.pos != reader.end)
        return juce::Result::fail ("Unexpected text after the JSON value");

    result = std::move (value);
    return juce::Result::ok();
}

juce::Result StrictJson::normalise (const juce::var& value, juce::var& normalised)
{
    if (value.isUndefined() || value.isBinaryData() || value.isMethod())
        return juce::Result::fail ("Project contains a non-JSON value");

    // Finite whole doubles in [-2^63, 2^63) become integers and all other finite doubles stay
    // doubles. For example, 3.0 becomes int 3, 1e10 becomes int64 10000000000 and -0.0 becomes int
    // 0, while 0.5 and 2^63 stay doubles.
    if (value.isDouble())
    {
        const auto d = static_cast<double> (value);

        if (! std::isfinite (d))
            return juce::Result::fail ("Project contains a non-finite number");

        // 2^63 itself is a double that no 64-bit integer holds.
        if (std::floor (d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
        {
            const auto whole = (juce::int64) d;

            if (whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max())
                normalised = (int) whole;
            else
                normalised = whole;
        }
        else
        {
            normalised = d;
        }

        return juce::Result::ok();
    }

    // Elements are normalised in order, and the first failure is returned at once; normalised is
    // assigned only at the end, so it is left untouched on failure.
    if (const auto* array = value.getArray())
    {
        juce::Array<juce::var> copy;
        copy.ensureStorageAllocated (array->size());

        for (const auto& item : *array)
        {
            juce::var element;
            const auto result = normalise (item, element);

            if (result.failed())
                return result;

            copy.add (std::move (element));
        }

        normalised = std::move (copy);
        return juce::Result::ok();
    }

    if (value.isObject())
    {
        auto* object = value.getDynamicObject();

        // getDynamicObject returns null for an object that is not a DynamicObject, and such an
        // object has no JSON form here.
        if (object == nullptr)
            return juce::Result::fail ("Project contains an unsupported object");

        const auto& properties = object->getProperties();
        juce::Array<juce::Identifier> keys;

        for (const auto& property : properties)
            keys.add (property.name);

        // Sorting the keys and inserting them into a fresh object fixes the property order, so
        // objects with the same members in different orders come out identical.
        std::sort (keys.begin(), keys.end(), codePointLess);

        juce::DynamicObject::Ptr copy (new juce::DynamicObject());

        for (const auto& key : keys)
        {
            juce::var element;
            const auto result = normalise (properties[key], element);

            if (result.failed())
                return result;

            copy->setProperty (key, element);
        }

        normalised = juce::var (copy.get());
        return juce::Result::ok();
    }

    // Strings, booleans, ints, int64s and void values pass through unchanged.
    normalised = value;
    return juce::Result::ok();
}

juce::String StrictJson::toText (const juce::var& value)
{
    return JsonText::toString (value, false, 15);
}

size_t StrictJson::utf8Size (const juce::String& text)
{
    return text.getNumBytesAsUTF8();
}

} // namespace tavrin
