/*
 * Checks the scale table and the helpers built on it. These are the fixed menu order and the
 * interval sets of the scales, exact-name lookup returning pointers into the table, and root-note
 * parsing to a pitch class with -1 for failure. They also cover the validation of "root name" key
 * texts, which returns the message for the first rule broken or an empty string when the text is
 * valid.
 */
#include <gtest/gtest.h>

#include "processor/model/ScaleTable.h"

TEST (ScaleTable, HoldsTheTwentyScalesInMenuOrder)
{
    const char* expectedNames[] { "Major", "Minor", "Dorian", "Mixolydian", "Lydian", "Phrygian", "Hirajoshi",
                                  "Pent. Minor", "Pent. Major", "Blues", "Egyptian", "Lydian Ext.", "Dorian Ext.",
                                  "Ionian Sus", "Harm. Minor", "Melodic Min.", "Lydian Dom.", "Locrian",
                                  "Whole Tone", "Hungarian Min." };
    const auto& table = scaleTable();
    ASSERT_EQ (table.size(), 20);

    for (int i = 0; i < table.size(); ++i)
    {
        const auto& scale = table.getReference (i);
        EXPECT_EQ (scale.name, expectedNames[i]);
        ASSERT_FALSE (scale.intervals.isEmpty());
        EXPECT_EQ (scale.intervals[0], 0) << scale.name;

        // Intervals must rise strictly from 0, so each entry is a distinct semitone offset above
        // the root.
        for (int k = 1; k < scale.intervals.size(); ++k)
            EXPECT_LT (scale.intervals[k - 1], scale.intervals[k]) << scale.name;

        // Five-note scales: Hirajoshi, both pentatonics, Egyptian; six-note: Blues, Whole Tone.
        const auto expectedSize = (i == 6 || i == 7 || i == 8 || i == 10) ? 5 : (i == 9 || i == 18) ? 6 : 7;
        EXPECT_EQ (scale.intervals.size(), expectedSize) << scale.name;
    }

    EXPECT_EQ (table[0].intervals, juce::Array<int> ({ 0, 2, 4, 5, 7, 9, 11 }));
    EXPECT_EQ (table[1].intervals, juce::Array<int> ({ 0, 2, 3, 5, 7, 8, 10 }));
    EXPECT_EQ (table[19].intervals, juce::Array<int> ({ 0, 2, 3, 6, 7, 8, 11 }));
    EXPECT_EQ (table[11].intervals, table[4].intervals);   // Lydian Ext. shares Lydian's notes
}

TEST (ScaleTable, FindsScalesByExactName)
{
    // The lookup returns the address of the table element itself, so comparing pointers identifies
    // the entry. Matching is exact: case, surrounding spaces and punctuation all count.
    EXPECT_EQ (findScale ("Major"), &scaleTable().getReference (0));
    EXPECT_EQ (findScale ("Melodic Min."), &scaleTable().getReference (15));

    for (auto* name : { "major", " Major", "Major ", "Pent Minor", "" })
        EXPECT_EQ (findScale (name), nullptr) << name;
}

TEST (ScaleTable, ReadsRootNoteNames)
{
    struct Case { const char* text; int pitchClass; };
    // Surrounding whitespace is trimmed and letter case is ignored for both note and accidental,
    // so "DB" is 1 and "bb" is 10. Accidentals wrap around the octave: Cb gives 11 and B# gives 0.
    // Only one accidental is read, and letters outside A to G fail.
    const Case cases[] { { " e ", 4 }, { "Db", 1 }, { "DB", 1 }, { "Cb", 11 }, { "B#", 0 }, { "f#", 6 },
                         { "C", 0 }, { "A", 9 }, { "bb", 10 },
                         { "C##", -1 }, { "X", -1 }, { "", -1 }, { "   ", -1 }, { "C+", -1 }, { "H", -1 } };

    for (const auto& c : cases)
        EXPECT_EQ (noteNameToPitchClass (c.text), c.pitchClass) << "'" << c.text << "'";
}

TEST (ScaleTable, ValidatesKeyTexts)
{
    const juce::String tooLong = "Scale name is too long.";
    const juce::String noSpace = "Scale must contain a root note and recognized scale name.";
    const juce::String unknown = "Scale is not recognized by Veltrane.";
    const juce::String spacing = "Scale must use a single space between its root and scale name.";

    juce::String threeByteChars;
    for (int i = 0; i < 100; ++i)
        threeByteChars << juce::String (juce::CharPointer_UTF8 ("\xe2\x82\xac"));   // the euro sign

    struct Case { juce::String text; juce::String message; };
    // The cases fix the order of checks. Length is tested first: 100 three-byte characters, or a
    // valid key padded with 250 spaces, report too long. Next comes the missing space, then the
    // name lookup, with a doubled sharp or a tab before the space counting as unknown. Only extra
    // plain spaces around a valid root and name give the spacing message.
    const Case cases[] {
        { "F# Dorian", {} },
        { "bb Minor", {} },
        { "Ab Hungarian Min.", {} },
        { "C Pent. Minor", {} },
        { "C " + juce::String::repeatedString ("x", 255), tooLong },                  // 257 bytes
        { "C Major" + juce::String::repeatedString (" ", 250), tooLong },
        { threeByteChars, tooLong },
        { "CMajor", noSpace },
        { "", noSpace },
        { "   ", noSpace },
        { "H Major", unknown },
        { "C Dorain", unknown },
        { "Ab Hungarian Minor", unknown },
        { "C## Major", unknown },
        { "C\t Major", unknown },
        { "F#  Dorian", spacing },
        { " C Major", spacing },
        { "A Hirajoshi ", spacing },
    };

    for (const auto& c : cases)
        EXPECT_EQ (validateScaleName (c.text), c.message) << "'" << c.text << "'";

    // Exactly 256 bytes that spell a valid key are still accepted by the length check.
    EXPECT_EQ (validateScaleName ("C " + juce::String::repeatedString ("x", 254)), unknown);
}
