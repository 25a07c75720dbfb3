/*
 * Checks StrictUtf8's validity test, its conversion to juce::String and its single-sequence
 * decoder against a table of well- and ill-formed byte sequences. isValid and toString must agree
 * on every case. toString must match JUCE's decoding when it accepts and leave its output
 * untouched when it refuses.
 */
#include "kit/juce7/StrictUtf8.h"

#include <gtest/gtest.h>

#include <string>

TEST (StrictUtf8, AcceptsTextAndRefusesEveryMalformedSequence)
{
    struct Case { const char* name; std::string bytes; bool valid; };
    // Besides the usual UTF-8 rules, the table refuses U+FFFF, U+FFFE and a NUL byte. It accepts
    // U+FFFD and U+10FFFF.
    const Case cases[] {
        { "empty",                          "", true },
        { "ascii",                          "C G Am F", true },
        { "two, three and four bytes",      "caf\xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e", true },
        { "U+FFFD and U+10FFFF",            "\xef\xbf\xbd\xf4\x8f\xbf\xbf", true },
        { "U+E000 after the surrogates",    "\xee\x80\x80", true },
        { "truncated at the very end",      "abc\xe2\x82", false },
        { "lead byte alone at the end",     "abc\xf0", false },
        { "continuation byte alone",        "a\x80z", false },
        { "overlong slash (2 bytes)",       "\xc0\xaf", false },
        { "overlong NUL",                   "\xc0\x80", false },
        { "overlong (3 bytes)",             "\xe0\x80\xaf", false },
        { "overlong (4 bytes)",             "\xf0\x82\x82\xac", false },
        { "lone high surrogate",            "\xed\xa0\x80", false },
        { "lone low surrogate",             "\xed\xbf\xbf", false },
        { "U+FFFF",                         "\xef\xbf\xbf", false },
        { "U+FFFE",                         "\xef\xbf\xbe", false },
        { "above U+10FFFF",                 "\xf4\x90\x80\x80", false },
        { "five-byte form JUCE accepts",    "\xf8\x88\x80\x80\x80", false },
        { "0xF7 run of a leader payload",   "{,\"payload\":\xf7\xf7\xf7\xf7", false },
        { "0xFF",                           "<s>\xff", false },
        { "NUL byte",                       std::string ("a\0b", 3), false },
        { "sequence cut by ascii",          "\xe2\x82z", false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (tavrin::StrictUtf8::isValid (c.bytes.data(), c.bytes.size()), c.valid) << c.name;

        // Seeded with text, so a refusal can be seen to leave the output unchanged.
        juce::String text ("previous");
        EXPECT_EQ (tavrin::StrictUtf8::toString (c.bytes.data(), c.bytes.size(), text), c.valid) << c.name;

        // For accepted input the result must equal JUCE's own UTF-8 decoding of the same bytes.
        const auto expected = c.valid ? juce::String::fromUTF8 (c.bytes.data(), (int) c.bytes.size()) : juce::String ("previous");
        EXPECT_EQ (text, expected) << c.name << (c.valid ? "" : ": a refused text leaves the result alone");
    }
}

TEST (StrictUtf8, DropsAByteOrderMarkAndDecodesOneSequence)
{
    juce::String text;
    const std::string withMark ("\xef\xbb\xbf{}");
    // The byte-order mark is dropped, leaving just the braces.
    ASSERT_TRUE (tavrin::StrictUtf8::toString (withMark.data(), withMark.size(), text));
    EXPECT_EQ (text, "{}");

    const auto* clef = reinterpret_cast<const unsigned char*> ("\xf0\x9d\x84\x9e");
    juce::juce_wchar code = 0;
    // decode returns the number of bytes it consumed, 4 here, and stores the code point in code.
    EXPECT_EQ (tavrin::StrictUtf8::decode (clef, clef + 4, code), 4);
    EXPECT_EQ (code, (juce::juce_wchar) 0x1d11e);
    // With the end one byte short, the four-byte sequence is incomplete, so decode returns 0
    // without touching the missing byte.
    EXPECT_EQ (tavrin::StrictUtf8::decode (clef, clef + 3, code), 0) << "never reads past the end it is given";
}
