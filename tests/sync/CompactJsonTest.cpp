/*
 * Checks the compact JSON writer against JUCE's own one-line JSON text. For values whose strings
 * hold no separator-like text, the compact output must equal JUCE's text with the blank after each
 * colon and comma removed, contain no newline, and parse back to the same value. A second table
 * fixes the exact output for strings that hold separators, nulls, non-finite doubles, undefined,
 * booleans and empty containers.
 */
#include <gtest/gtest.h>

#include "kit/juce7/CompactJson.h"

#include <limits>

namespace
{
    // Builds a JSON object var from key/value pairs. The var holds the new DynamicObject by
    // reference count, so the object lives as long as any copy of the returned var.
    juce::var object (std::initializer_list<std::pair<const char*, juce::var>> members)
    {
        auto* o = new juce::DynamicObject();
        juce::var result (o);

        for (const auto& m : members)
            o->setProperty (m.first, m.second);

        return result;
    }

    // Builds a JSON array var from the items; returning the juce::Array converts it into an array
    // var.
    juce::var array (std::initializer_list<juce::var> items)
    {
        juce::Array<juce::var> a;

        for (const auto& item : items)
            a.add (item);

        return a;
    }
}

TEST (CompactJson, EqualsJuceOneLineTextWithoutSeparatorBlanksAndParsesBack)
{
    // Strings here hold no ": " or ", ", so removing the separators' blanks from JUCE's text is exact.
    const juce::var values[] {
        object ({ { "schemaVersion", 1 }, { "leaderId", "abc:def" }, { "updatedAtMs", (juce::int64) 1765870000123 } }),
        object ({ { "sections", array ({ object ({ { "name", "Verse" }, { "ownScale", true } }), object ({}) }) },
                  { "notes", array ({ array ({ 60, 0.5, 0.007813, 110 }), array ({}) }) },
                  { "flag", false }, { "nothing", juce::var() }, { "text", juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \"q\" \\ \n\t")) } }),
        array ({ 1, -2, 3.25, -0.125, 1e-7, 123456789.5 }),
        object ({ { "big", (juce::int64) -9007199254740993LL }, { "d", 1.0 / 3.0 } }),
    };

    for (const auto& v : values)
    {
        // JUCE's one-line form puts a blank after each colon and each comma. Stripping those two
        // patterns gives the expected compact text, which is why the strings above must avoid
        // them.
        const auto expected = juce::JSON::toString (v, true).replace ("\": ", "\":").replace (", ", ",");
        const auto compact = tavrin::CompactJson::toString (v);
        EXPECT_EQ (compact, expected);
        EXPECT_FALSE (compact.containsChar ('\n'));
        EXPECT_EQ (juce::JSON::toString (juce::JSON::parse (compact), true), juce::JSON::toString (v, true)) << compact;
    }
}

TEST (CompactJson, KeepsBlanksInsideStringsAndWritesNullForValuesWithoutJsonForm)
{
    struct Case { juce::var value; const char* expected; };
    const Case cases[] {
        { object ({ { "a", "x: y, z" } }), "{\"a\":\"x: y, z\"}" },
        { object ({ { "k", juce::var() } }), "{\"k\":null}" },
        { array ({ std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() }), "[null,null]" },
        { juce::var::undefined(), "null" },
        { array ({ true, false }), "[true,false]" },
        { object ({}), "{}" },
        { array ({}), "[]" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tavrin::CompactJson::toString (c.value), juce::String (c.expected));
}
