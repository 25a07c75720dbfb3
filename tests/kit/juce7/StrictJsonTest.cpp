/*
 * Exercises tavrin::StrictJson. parse accepts only strict JSON from raw bytes, with caps on
 * nesting and object size, and keeps whether a number was written as an integer. normalise sorts
 * keys, makes whole doubles integers where they fit in 64 bits, and refuses values JSON cannot
 * hold. toText writes the result. The parseText overloads route every case to the byte-pointer
 * parse, so UTF-8 test bytes arrive untouched.
 */
#include "kit/juce7/StrictJson.h"

#include <gtest/gtest.h>

namespace
{
// Raw bytes, so the UTF-8 cases reach the reader exactly as written.
juce::Result parseText (const std::string& bytes, juce::var& out)
{
    // The explicit size lets the reader see exactly these bytes, without relying on a terminator.
    return tavrin::StrictJson::parse (bytes.data(), bytes.size(), out);
}

juce::Result parseText (const juce::String& text, juce::var& out)
{
    // toStdString gives the UTF-8 bytes of the juce::String.
    return parseText (text.toStdString(), out);
}

juce::Result parseText (const char* bytes, juce::var& out)
{
    // Without this overload a string literal would be ambiguous between the std::string and
    // juce::String overloads, each reachable by one user conversion.
    return parseText (std::string (bytes), out);
}
} // namespace

// Accepted: whitespace around the value, a byte-order mark, every escape including a surrogate
// pair, and raw UTF-8. Refused: empty input, trailing text, single quotes, leading zeros, a dot
// with no digits, a space or plus in a number, trailing commas, an empty key, an escaped NUL, a
// lone surrogate, unknown escapes, raw control characters in strings, malformed UTF-8, a
// misspelled literal and a missing colon.
TEST (StrictJsonReader, AcceptsStrictJsonAndRefusesTheRest)
{
    struct Case { const char* text; bool accepted; };
    const Case cases[] {
        { R"({"a":[1,-2,3.5,true,false,null,"x"]})", true },
        { " \r\n\t{}\n", true },
        { "[]", true },
        { "\xef\xbb\xbf{}", true },                         // UTF-8 byte-order mark
        { R"({"s":"\u00e9\ud83d\ude00\/\\\"\n"})", true },  // escapes and a surrogate pair
        { "{\"s\":\"\xc3\xa9\"}", true },                   // raw UTF-8
        { "", false },
        { "{} {}", false },                                  // trailing text
        { "{'a':1}", false },                                // single quotes
        { R"({"a":01})", false },
        { R"({"a":1.})", false },
        { R"({"a":- 1})", false },
        { R"({"a":+1})", false },
        { R"({"a":1,})", false },
        { R"([1,])", false },
        { R"({"":1})", false },                              // JUCE cannot hold an empty key
        { R"({"a":"\u0000"})", false },
        { R"({"a":"\ud83d"})", false },                      // lone surrogate
        { R"({"a":"\x"})", false },
        { "{\"a\":\"tab\there\"}", false },                  // raw control character
        { "{\"a\":\"\xc3\"}", false },                       // truncated UTF-8
        { "{\"a\":\"\xc0\xaf\"}", false },                   // overlong UTF-8
        { "{\"a\":\"\xed\xa0\x80\"}", false },               // encoded surrogate
        { R"({"a":tru})", false },
        { R"({"a" 1})", false },
    };

    for (const auto& c : cases)
    {
        juce::var out;
        EXPECT_EQ (parseText (c.text, out).wasOk(), c.accepted) << c.text;
    }
}

TEST (StrictJsonReader, NestingIsCappedInsteadOfRecursedInto)
{
    juce::var out;
    const auto depth = tavrin::StrictJson::maxDepth;
    // Exactly maxDepth nested arrays parse and one more fails, so every open bracket counts toward
    // the cap. The million unclosed object openers fail at that cap rather than driving a
    // recursion a million levels deep.
    EXPECT_TRUE (parseText (juce::String::repeatedString ("[", depth) + juce::String::repeatedString ("]", depth), out).wasOk());
    EXPECT_FALSE (parseText (juce::String::repeatedString ("[", depth + 1) + juce::String::repeatedString ("]", depth + 1), out).wasOk());
    EXPECT_FALSE (parseText (juce::String::repeatedString ("{\"a\":", 1000000), out).wasOk());
}

TEST (StrictJsonReader, ObjectsHaveAMemberLimit)
{
    // Keys k0, k1 and so on are all distinct, so no member can be lost to a duplicate key.
    auto objectOf = [] (int members)
    {
        juce::StringArray parts;

        for (int i = 0; i < members; ++i)
            parts.add ("\"k" + juce::String (i) + "\":0");

        return "{" + parts.joinIntoString (",") + "}";
    };

    juce::var out;
    EXPECT_TRUE (parseText (objectOf (tavrin::StrictJson::maxObjectMembers), out).wasOk());
    // The count confirms that none of the maxObjectMembers members was dropped on the accepted
    // side of the limit.
    EXPECT_EQ (out.getDynamicObject()->getProperties().size(), tavrin::StrictJson::maxObjectMembers);
    EXPECT_FALSE (parseText (objectOf (tavrin::StrictJson::maxObjectMembers + 1), out).wasOk());
}

// A number written without fraction or exponent stays an integer while it fits in 64 bits, so -0
// is an integer while 1.0 and 1e3 are doubles. One past int64's maximum becomes a double, and a
// 30-digit number is rounded to the nearest double.
TEST (StrictJsonReader, NumbersKeepWhetherTheyWereWrittenAsIntegers)
{
    struct Case { const char* text; bool integer; double value; };
    const Case cases[] {
        { "1", true, 1.0 },
        { "-0", true, 0.0 },
        { "1.0", false, 1.0 },
        { "1e3", false, 1000.0 },
        { "2147483648", true, 2147483648.0 },
        { "9223372036854775807", true, 9223372036854775807.0 },
        { "-9223372036854775808", true, -9223372036854775808.0 },
        { "9223372036854775808", false, 9223372036854775808.0 },   // beyond 64 bits: a double, not an overflow
        { "123456789012345678901234567890", false, 1.2345678901234568e29 },
    };

    for (const auto& c : cases)
    {
        juce::var out;
        ASSERT_TRUE (parseText (std::string ("[") + c.text + "]", out).wasOk()) << c.text;
        EXPECT_EQ (tavrin::StrictJson::isInteger (out[0]), c.integer) << c.text;
        EXPECT_DOUBLE_EQ ((double) out[0], c.value) << c.text;
    }

    juce::var extreme;
    // The int64 extremes are checked through an int64 cast, because as doubles they are inexact:
    // 9223372036854775807 rounds to 2^63.
    ASSERT_TRUE (parseText ("[9223372036854775807, -9223372036854775808]", extreme).wasOk());
    EXPECT_EQ ((juce::int64) extreme[0], std::numeric_limits<juce::int64>::max());
    EXPECT_EQ ((juce::int64) extreme[1], std::numeric_limits<juce::int64>::min());
}

TEST (StrictJsonNormalForm, SortsKeysAndMakesWholeDoublesIntegers)
{
    juce::var a, b;
    // Both texts hold the same data with keys reordered and with 2.0 against 2, 1 against 1.0 and
    // 3.0 against 3. After normalising, both must give identical text.
    ASSERT_TRUE (parseText (R"({"b":2.0,"a":{"z":[1.5,3.0],"y":null},"ä":1,"B":true})", a).wasOk());
    ASSERT_TRUE (parseText (R"({"B":true,"ä":1.0,"a":{"y":null,"z":[1.5,3]},"b":2})", b).wasOk());

    juce::var na, nb;
    ASSERT_TRUE (tavrin::StrictJson::normalise (a, na).wasOk());
    ASSERT_TRUE (tavrin::StrictJson::normalise (b, nb).wasOk());
    EXPECT_EQ (tavrin::StrictJson::toText (na), tavrin::StrictJson::toText (nb));

    // Code-point order: capitals before lower case, "ä" (U+00E4) last.
    const auto& props = na.getDynamicObject()->getProperties();
    // 'B' is 0x42, before 'a' at 0x61 and 'b' at 0x62.
    EXPECT_EQ (props.getName (0).toString(), "B");
    EXPECT_EQ (props.getName (1).toString(), "a");
    EXPECT_EQ (props.getName (2).toString(), "b");
    EXPECT_EQ (props.getName (3).toString(), juce::String (juce::CharPointer_UTF8 ("\xc3\xa4")));
    EXPECT_TRUE (tavrin::StrictJson::isInteger (na["b"]));
    // 1.5 is not whole, so it stays a double.
    EXPECT_TRUE (na["a"]["z"][0].isDouble());
    EXPECT_TRUE (tavrin::StrictJson::isInteger (na["a"]["z"][1]));

    // 2^63 has no 64-bit integer: it stays a double.
    juce::var big;
    ASSERT_TRUE (tavrin::StrictJson::normalise (juce::var (9223372036854775808.0), big).wasOk());
    EXPECT_TRUE (big.isDouble());
    // -2^63 is exactly int64's minimum, so unlike +2^63 it becomes an integer.
    ASSERT_TRUE (tavrin::StrictJson::normalise (juce::var (-9223372036854775808.0), big).wasOk());
    EXPECT_EQ ((juce::int64) big, std::numeric_limits<juce::int64>::min());
}

// Each value sits in an array inside an object, so the check must reach nested values. Undefined,
// binary data and a method share one message, infinity and NaN another. A reference-counted object
// that is not a DynamicObject gets a third.
TEST (StrictJsonNormalForm, RefusesWhatJsonCannotHold)
{
    struct Case { const char* what; juce::var value; const char* message; };

    struct NotDynamic : juce::ReferenceCountedObject {};

    const Case cases[] {
        { "undefined", juce::var::undefined(), "Project contains a non-JSON value" },
        { "binary", juce::var (juce::MemoryBlock (4)), "Project contains a non-JSON value" },
        { "method", juce::var (juce::var::NativeFunction ([] (const juce::var::NativeFunctionArgs&) { return juce::var(); })), "Project contains a non-JSON value" },
        { "infinity", juce::var (std::numeric_limits<double>::infinity()), "Project contains a non-finite number" },
        { "nan", juce::var (std::numeric_limits<double>::quiet_NaN()), "Project contains a non-finite number" },
        { "other object", juce::var (new NotDynamic()), "Project contains an unsupported object" },
    };

    for (const auto& c : cases)
    {
        // The Ptr keeps the holder alive while the var below wraps its raw pointer and adds a
        // reference of its own.
        juce::DynamicObject::Ptr holder (new juce::DynamicObject());
        holder->setProperty ("deep", juce::Array<juce::var> { 1, c.value });
        juce::var out;
        const auto result = tavrin::StrictJson::normalise (juce::var (holder.get()), out);
        EXPECT_EQ (result.getErrorMessage(), c.message) << c.what;
    }
}

// Magnitudes past the largest double are refused with one message, including exponents too long to
// fit an int. Underflow is accepted as 0.0. Integers past 64 bits are read as doubles rather than
// overflowing.
TEST (StrictJsonReader, NumbersBeyondDoublesRangeAndUnlimitedIntegersAreSafe)
{
    struct Case { const char* text; bool accepted; double value; };
    const Case cases[] {
        { "3e3333333333", false, 0 },                 // overflows the exponent in JUCE's reader
        { "-3e3333333333", false, 0 },
        { "1e309", false, 0 },
        { "3e-3333333333", true, 0.0 },               // an underflow is zero
        { "85000000000000000000", true, 8.5e19 },     // overflows juce::JSON::parse
        { "-85000000000000000000", true, -8.5e19 },
    };

    for (const auto& c : cases)
    {
        juce::var out;
        const auto result = parseText (c.text, out);
        EXPECT_EQ (result.wasOk(), c.accepted) << c.text;

        if (c.accepted)
        {
            EXPECT_TRUE (out.isDouble()) << c.text;
            // The integer text and 8.5e19 denote the same double, so the comparison is exact.
            EXPECT_EQ ((double) out, c.value) << c.text;
        }
        else
        {
            EXPECT_EQ (result.getErrorMessage(), "Number out of range") << c.text;
        }
    }
}

TEST (StrictJsonReader, ReadsJuce7sBellEscapeOnlyWhenAskedAndRefusesUFFFF)
{
    // With the one-line flag set, juce::JSON::toString writes the bell as backslash-a. The ASSERT
    // stops the test if the JUCE in use writes it otherwise.
    const juce::String written = juce::JSON::toString (juce::String ("ring\a"), true);
    ASSERT_EQ (written, "\"ring\\a\"") << "JUCE 7 writes the bell character so";

    juce::var out;
    EXPECT_TRUE (tavrin::StrictJson::parse (written, out).failed()) << "not JSON: refused by default";
    // The juce7Escapes extra accepts the same text and decodes the escape back to the bell
    // character.
    ASSERT_TRUE (tavrin::StrictJson::parse (written, out, tavrin::StrictJson::Extras::juce7Escapes).wasOk());
    EXPECT_EQ (out.toString(), "ring\a");

    // U+FFFF as raw bytes is refused like any text that is not strict UTF-8; as an escape it is a character.
    EXPECT_TRUE (parseText ("{\"a\":\"\xef\xbf\xbf\"}", out).failed());
    // The escaped form is accepted, so refusing the raw bytes is a UTF-8 rule, not a ban on the
    // character.
    EXPECT_TRUE (parseText (R"({"a":"\uffff"})", out).wasOk());
}
