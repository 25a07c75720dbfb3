/*
 * Checks the chord vocabulary: the table of playable chord suffixes and their quality families,
 * alias normalisation and suffix lookup, pitch-class sets, scale-name normalisation, and the
 * key-aware helpers. Those helpers name scale-degree triads, write roman numerals, list the
 * diatonic chords of a key and test notes and chords against a key. Two local helpers flatten
 * results into plain vectors, so that a whole list can be compared in one EXPECT_EQ. Most tests
 * are tables of input and expected output, with the input echoed into the failure message.
 */
#include "editing/ChordVocabulary.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
    // Keeps only each choice's label, in the order given, so the order of the diatonic list is
    // checked along with its content.
    std::vector<juce::String> labelsOf (const std::vector<ChordChoice>& choices)
    {
        std::vector<juce::String> labels;

        for (const auto& choice : choices)
            labels.push_back (choice.label);

        return labels;
    }

    // Scans the whole table and keeps the rows whose family equals the name exactly, in table
    // order.
    std::vector<juce::String> suffixesOfFamily (const juce::String& family)
    {
        std::vector<juce::String> suffixes;

        for (const auto& row : chordSuffixTable())
            if (row.family == family)
                suffixes.push_back (row.suffix);

        return suffixes;
    }
}

TEST (ChordVocabularyTest, SuffixTableGroupsEveryPlayableSuffixIntoTheSevenFamilies)
{
    const auto& rows = chordSuffixTable();
    // The 55 rows must equal the sum of the family sizes below: 29 + 15 + 6 + 2 + 1 + 1 + 1.
    ASSERT_EQ (rows.size(), 55u);

    std::set<juce::String> suffixes;
    std::map<juce::String, int> familySizes;

    for (const auto& row : rows)
    {
        // set::insert returns false in second for a value already present, so each suffix may
        // appear only once.
        EXPECT_TRUE (suffixes.insert (row.suffix).second) << "repeated " << row.suffix;
        // qualityFamilyOrder supports contains and int indexing, and every row's family must be
        // one of its entries.
        EXPECT_TRUE (qualityFamilyOrder().contains (row.family)) << row.suffix;
        ++familySizes[row.family];

        // A chip the engine cannot voice would add silent chords.
        EXPECT_FALSE (chordPitchClasses (row.suffix).empty()) << row.suffix;
        // Every row must be reachable from its own suffix.
        EXPECT_EQ (findSuffixRow (row.suffix), &row) << row.suffix;
    }

    const std::map<juce::String, int> expectedSizes { { "major", 29 }, { "m", 15 }, { "sus4", 6 }, { "dim", 2 },
                                                      { "5", 1 }, { "sus2", 1 }, { "aug", 1 } };
    EXPECT_EQ (familySizes, expectedSizes);

    // Within a family, menus list the rows in this order.
    EXPECT_EQ (suffixesOfFamily ("m"), (std::vector<juce::String> { "m", "m6", "m(add9)", "m7", "m(maj7)", "m7b5", "m6/9",
                                                                    "m9", "m(maj9)", "m11", "m(maj11)", "m13", "m13add11",
                                                                    "m13(#11)", "m(maj13)" }));
    EXPECT_EQ (suffixesOfFamily ("sus4"), (std::vector<juce::String> { "sus4", "7sus4", "9sus4", "13sus4", "maj7sus4", "maj13sus4" }));
    EXPECT_EQ (suffixesOfFamily ("dim"), (std::vector<juce::String> { "dim", "dim7" }));

    // The bare row of each family is the first of that family and carries "None".
    for (const auto& family : qualityFamilyOrder())
    {
        // The bare major row is looked up by the empty suffix. Every other family's name is its
        // own bare suffix.
        const auto* row = findSuffixRow (family == "major" ? juce::String() : family);
        ASSERT_NE (row, nullptr) << family;
        EXPECT_EQ (row->family, family);
        EXPECT_EQ (row->extension, "None");
    }

    ASSERT_EQ (qualityFamilies().size(), 7u);

    // qualityFamilies must list the families in the same order as qualityFamilyOrder.
    for (size_t i = 0; i < qualityFamilies().size(); ++i)
        EXPECT_EQ (qualityFamilies()[i].family, qualityFamilyOrder()[(int) i]) << qualityFamilies()[i].label;
}

TEST (ChordVocabularyTest, NormalisesSuffixAliasesExactly)
{
    struct Case { const char* input; const char* expected; };
    // Normalisation trims the text and maps known aliases to the table spelling, but each alias is
    // case-sensitive. "M7" becomes maj7 and "M" becomes major, while "Maj7", "MAJ" and unknown
    // text pass through unchanged, and empty stays empty.
    const Case cases[] {
        { "  maj7#11 ", "maj7(#11)" }, { "Maj7", "Maj7" },   { "maj", "major" },     { "M", "major" },
        { "Major", "major" },          { "major", "major" }, { "", "" },             { "m", "m" },
        { "m7", "m7" },                { "M7", "maj7" },     { "mMaj9", "m(maj9)" }, { "+", "aug" },
        { " 7sus ", "7sus4" },         { "13(#11)", "13#11" }, { "madd9", "m(add9)" }, { "maj7(#5)", "maj7#5" },
        { "MAJ", "MAJ" },              { "xyz", "xyz" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (normaliseChordSuffix (c.input), c.expected) << "'" << c.input << "'";
}

TEST (ChordVocabularyTest, FindsSuffixRowsThroughAliases)
{
    struct Case { const char* input; const char* suffix; const char* family; const char* extension; };
    // Lookup normalises first, so every spelling of plain major lands on the empty-suffix row, and
    // "m5" reaches the power-chord row of family 5.
    const Case cases[] {
        { "", "", "major", "None" },         { "maj", "", "major", "None" },   { "major", "", "major", "None" },
        { " M ", "", "major", "None" },      { "mM7", "m(maj7)", "m", "maj7" }, { "13(#11)", "13#11", "major", "13#11" },
        { "M7#5", "maj7#5", "major", "maj7#5" }, { "7sus", "7sus4", "sus4", "7" }, { "m5", "5", "5", "None" },
    };

    for (const auto& c : cases)
    {
        const auto* row = findSuffixRow (c.input);
        ASSERT_NE (row, nullptr) << c.input;
        EXPECT_EQ (row->suffix, c.suffix) << c.input;
        EXPECT_EQ (row->family, c.family) << c.input;
        EXPECT_EQ (row->extension, c.extension) << c.input;
    }

    // Text that normalises to no row gives nullptr, whether unknown like "m7#13" or passed through
    // unchanged like "Maj7".
    EXPECT_EQ (findSuffixRow ("m7#13"), nullptr);
    EXPECT_EQ (findSuffixRow ("Maj7"), nullptr);
}

TEST (ChordVocabularyTest, PitchClassesFoldExtensionsIntoOneOctave)
{
    struct Case { const char* suffix; std::vector<int> expected; };
    // Tones are listed in chord order and folded into 0..11. For the 13 chord, the ninth gives 14
    // - 12 = 2 and the thirteenth gives 21 - 12 = 9, both after the seventh's 10. An unknown
    // suffix gives an empty list.
    const Case cases[] {
        { "", { 0, 4, 7 } },
        { "maj", { 0, 4, 7 } },
        { " m ", { 0, 3, 7 } },
        { "13", { 0, 4, 7, 10, 2, 9 } },
        { "13#11", { 0, 4, 7, 10, 2, 6, 9 } },
        { "M7", { 0, 4, 7, 11 } },
        { "bogus", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (chordPitchClasses (c.suffix), c.expected) << c.suffix;
}

TEST (ChordVocabularyTest, NormalisesScaleNamesToTheTableSpelling)
{
    struct Case { const char* input; const char* expected; };
    // Blank text defaults to Major, and long names shorten to the table spelling. Matching is
    // case-sensitive after trimming, so "dorian" falls back to Major just like the unknown
    // "Bebop".
    const Case cases[] {
        { "", "Major" },                    { "   ", "Major" },                  { "Natural Minor", "Minor" },
        { " Melodic Minor ", "Melodic Min." }, { "Pentatonic Minor", "Pent. Minor" }, { "Pentatonic Major", "Pent. Major" },
        { "Harmonic Minor", "Harm. Minor" },  { "Lydian Dominant", "Lydian Dom." }, { "Hungarian Minor", "Hungarian Min." },
        { "Dorian", "Dorian" },             { "dorian", "Major" },               { "Pent. Minor", "Pent. Minor" },
        { " Locrian", "Locrian" },          { "Bebop", "Major" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (normaliseScaleName (c.input), c.expected) << "'" << c.input << "'";
}

TEST (ChordVocabularyTest, JudgesDegreeTriadsFromTheScale)
{
    struct Case { const char* name; juce::Array<int> intervals; int degree; const char* expected; };
    // The quality follows which intervals above the degree's note are in the scale. A third with a
    // fitting fifth gives a triad, a fourth or second with a fifth gives sus4 or sus2, and a lone
    // fifth gives 5. For example, in the pentatonic degree 1 on 2, neither 5 nor 6 is present but
    // 7 and 9 are, giving sus4. "__skip__" marks no usable chord or a degree outside the scale.
    const Case cases[] {
        { "major tonic",               { 0, 2, 4, 5, 7, 9, 11 }, 0, "" },
        { "major supertonic",          { 0, 2, 4, 5, 7, 9, 11 }, 1, "m" },
        { "major leading tone",        { 0, 2, 4, 5, 7, 9, 11 }, 6, "dim" },
        { "harmonic minor mediant",    { 0, 2, 3, 5, 7, 8, 11 }, 2, "aug" },
        { "seven notes, no tertian triad", { 0, 2, 5, 7, 9, 10, 11 }, 0, "sus4" },
        { "hungarian minor, no triad", { 0, 2, 3, 6, 7, 8, 11 }, 1, "__skip__" },
        { "pentatonic uses the set",   { 0, 2, 4, 7, 9 }, 1, "sus4" },
        { "pentatonic without fifth",  { 0, 2, 4, 7, 9 }, 2, "__skip__" },
        { "whole tone",                { 0, 2, 4, 6, 8, 10 }, 3, "aug" },
        { "open fifth with second",    { 0, 2, 7 }, 0, "sus2" },
        { "bare fifth",                { 0, 1, 6, 7, 10 }, 0, "5" },
        { "degree past the scale",     { 0, 2, 4, 5, 7, 9, 11 }, 7, "__skip__" },
        { "negative degree",           { 0, 2, 4, 5, 7, 9, 11 }, -1, "__skip__" },
        { "empty scale",               {}, 0, "__skip__" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (scaleDegreeQuality (c.intervals, c.degree), c.expected) << c.name;
}

TEST (ChordVocabularyTest, WritesRomanNumeralsByQuality)
{
    struct Case { int degree; const char* quality; const char* expected; };
    // Minor and diminished qualities give lower case, and only the plain dim quality appends
    // "dim". Degrees are clamped to 0..6, so 9 gives VII and -3 gives i.
    const Case cases[] {
        { 0, "", "I" },     { 1, "m", "ii" },      { 6, "dim", "viidim" }, { 9, "", "VII" },    { -3, "m", "i" },
        { 1, "m7b5", "ii" }, { 3, "maj7", "IV" },  { 4, "dim7", "v" },     { 2, "aug", "III" }, { 5, "sus4", "VI" },
        { 0, "5", "I" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (romanNumeral (c.degree, c.quality), c.expected) << c.degree << " " << c.quality;
}

TEST (ChordVocabularyTest, ListsTheDiatonicChordsOfAKey)
{
    using Labels = std::vector<juce::String>;
    struct Case { const char* key; const char* scale; int maxCount; Labels expected; };
    // Roots are spelled with sharps even in a flat key, so Db gives C#. maxCount caps the list,
    // and a zero or negative count gives nothing, as does an unknown key. Numerals count scale
    // steps: in Pent. Major, E is skipped and G on the fourth step is IV. The lower-case "dorian"
    // reads as Major.
    const Case cases[] {
        { "C", "Major", 7, { "I C", "ii Dm", "iii Em", "IV F", "V G", "vi Am", "viidim Bdim" } },
        { "A", "Natural Minor", 7, { "i Am", "iidim Bdim", "III C", "iv Dm", "v Em", "VI F", "VII G" } },
        { "Db", "Major", 3, { "I C#", "ii D#m", "iii Fm" } },
        { "C", "Pent. Major", 7, { "I C", "II Dsus4", "IV Gsus4", "v Am" } },
        { "C", "dorian", 2, { "I C", "ii Dm" } },
        { "C", "Major", 0, {} },
        { "C", "Major", -4, {} },
        { "H", "Major", 7, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (labelsOf (diatonicChordChoices (c.key, c.scale, c.maxCount)), c.expected) << c.key << " " << c.scale;

    // In A harmonic minor, the raised G sharp makes C augmented and E major. Each choice also
    // carries its root and quality apart from the label.
    const auto choices = diatonicChordChoices ("A", "Harmonic Minor", 7);
    ASSERT_EQ (choices.size(), 7u);
    EXPECT_EQ (choices[2].label, "III Caug");
    EXPECT_EQ (choices[2].root, "C");
    EXPECT_EQ (choices[2].quality, "aug");
    EXPECT_EQ (choices[4].label, "V E");
}

TEST (ChordVocabularyTest, TestsNotesAndChordsAgainstTheKey)
{
    struct NoteCase { const char* key; const char* scale; int pitchClass; bool expected; };
    // Pitch classes wrap modulo 12, so 16 is 4 and -1 is 11, both in C major. A lower-case key is
    // accepted, an unknown key fits nothing, and an unknown scale name still accepts E.
    const NoteCase notes[] {
        { "C", "Major", 4, true },  { "C", "Major", 1, false }, { "D", "Dorian", 0, true }, { "C", "Major", 16, true },
        { "C", "Major", -1, true }, { "Q", "Major", 0, false }, { "C", "bogus", 4, true },  { "c", "Minor", 3, true },
    };

    for (const auto& c : notes)
        EXPECT_EQ (noteFitsKey (c.key, c.scale, c.pitchClass), c.expected) << c.key << " " << c.scale << " " << c.pitchClass;

    struct ChordCase { const char* key; const char* scale; const char* root; const char* suffix; bool expected; };
    // Every chord tone must lie in the key. Minor and Natural Minor also allow the dominant's
    // raised third, but Dorian does not. An unknown key, suffix or root means the chord does not
    // fit.
    const ChordCase chords[] {
        { "A", "Minor", "E", "7", true },          // raised third of the dominant allowed
        { "A", "Minor", "E", "", true },
        { "A", "Minor", "D", "", false },
        { "A", "Minor", "D", "m", true },
        { "A", "Natural Minor", "e", "7", true },
        { "A", "Minor", "E", "7#9", true },        // #9 is G natural, in the key
        { "A", "Minor", "E", "9", false },         // F# is not
        { "A", "Minor", "B", "", false },          // the allowance is for the dominant only
        { "A", "Harmonic Minor", "E", "7", true },
        { "A", "Dorian", "E", "7", false },
        { "C", "Major", "G", "7", true },
        { "C", "Major", "B", "m7b5", true },
        { "C", "Major", "E", "", false },
        { "X", "Major", "C", "", false },
        { "C", "Major", "C", "xyz", false },
        { "C", "Major", "H", "", false },
    };

    for (const auto& c : chords)
        EXPECT_EQ (chordFitsKey (c.key, c.scale, c.root, c.suffix), c.expected)
            << c.key << " " << c.scale << ": " << c.root << c.suffix;
}
