/*
 * Checks that McpProjectStore::contentRevisionOf gives the lowercase hex SHA-256 digest of a
 * string's UTF-8 bytes, compared with fixed expected digests and with juce::SHA256 itself. Most
 * lengths sit where SHA-256 padding changes shape: the 0x80 byte and the 8-byte length fit after
 * at most 55 bytes of a 64-byte block.
 */
#include "kit/services/McpProjectStore.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

TEST (ContentRevision, PublishedTestVectors)
{
    struct Case { juce::String input; const char* digest; };
    const Case cases[] {
        { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        // 56 bytes: the length no longer fits the first tail block.
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
          "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
        { juce::String::repeatedString ("a", 1000000),
          "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tavrin::McpProjectStore::contentRevisionOf (c.input), c.digest) << c.input.length();
}

TEST (ContentRevision, BlockBoundaries)
{
    // Digests of runs of "a" from Python's hashlib, around the one- and two-block tails.
    struct Case { int length; const char* digest; };
    // 55 bytes plus 9 fills exactly one block; 63 and 64 need a second; 119 plus 9 fills exactly
    // two blocks; 120 needs a third.
    const Case cases[] {
        { 55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318" },
        { 63, "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34" },
        { 64, "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb" },
        { 119, "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb" },
        { 120, "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tavrin::McpProjectStore::contentRevisionOf (juce::String::repeatedString ("a", c.length)), c.digest) << c.length;
}

TEST (ContentRevision, MultiByteTextIsHashedAsUtf8)
{
    // "é" is the two bytes C3 A9.
    const unsigned char bytes[] { 0xc3, 0xa9 };
    // The reference hashes the two raw bytes, so a match shows the string was hashed as UTF-8 and
    // not as wide characters.
    EXPECT_EQ (tavrin::McpProjectStore::contentRevisionOf (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9"))), juce::SHA256 (bytes, sizeof (bytes)).toHexString());
}
