/*
 * Checks the note-name and chord-symbol parsing of ChordEngine, plus the free functions
 * qualityIntervals and fifthInterval. noteNameToMidi and noteNameToPitchClass must agree on every
 * name. splitChordSymbol divides a symbol into root, quality and slash bass, and reports whether
 * it matched at all. The helpers build very long repeated strings and strings with one code point
 * inserted, to probe line breaks and size.
 */
#include "harmony/ChordEngine.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
    juce::String repeated (const char* text, int times)
    {
        return juce::String::repeatedString (text, times);
    }

    juce::String withChar (const char* before, juce::juce_wchar c, const char* after)
    {
        return juce::String (before) + juce::String::charToString (c) + after;
    }
}

// The cases fit 12 × (octave + 2) plus the pitch class. For example, C at 3 is 60, f# at 0 is 24 +
// 6 = 30, and C at -3 is -12. Cb and B# wrap within the octave instead of changing it, and
// surrounding whitespace and letter case are ignored.
TEST (NoteNames, ConvertWithTheOctaveRuleAndNoClamping)
{
    struct Case { const char* name; int octave; int expected; };
    const Case cases[] {
        { "C", 3, 60 }, { "C", 4, 72 }, { " f# ", 0, 30 }, { "Bb", 3, 70 }, { "bB", 3, 70 },
        { "Cb", 3, 71 }, { "B#", 3, 60 }, { "a", 3, 69 }, { "G", 9, 139 }, { "C", -3, -12 },
        { "\tE\n", 2, 52 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (ChordEngine::noteNameToMidi (c.name, c.octave), c.expected) << c.name;
        // Adding 12 before the second modulo keeps negative notes such as -12 in the range 0 to
        // 11.
        EXPECT_EQ (ChordEngine::noteNameToPitchClass (c.name), ((c.expected % 12) + 12) % 12) << c.name;
    }
}

TEST (NoteNames, RejectInvalidNamesWithTheUntrimmedNameInTheMessage)
{
    // Each name has empty or blank text, a suffix, a doubled accidental, a letter outside A to G,
    // or an accidental in the wrong place. Every one gives no pitch class and a runtime_error.
    for (const auto* name : { "", "   ", "C#m", "H", "D##", "C7", "Cx", "#C", " C b ", "Ab7" })
    {
        EXPECT_FALSE (ChordEngine::noteNameToPitchClass (name).has_value()) << name;

        try
        {
            ChordEngine::noteNameToMidi (name, 3);
            ADD_FAILURE() << "no error for [" << name << "]";
        }
        catch (const std::runtime_error& e)
        {
            // The message must quote the name exactly as given, spaces included, as the " C b "
            // case shows.
            EXPECT_EQ (std::string (e.what()), std::string ("Invalid note name: ") + name);
        }
    }
}

TEST (ChordSymbols, SplitIntoRootQualityAndSlashBass)
{
    struct Case { const char* symbol; bool matched; const char* root; const char* quality; const char* bass; };
    // A bass is taken only when a note letter follows the slash directly. "C/9" and "C7/ E" leave
    // the slash in the quality. "C/G7" shows the bass text is not checked to be a bare note at
    // this stage. Spaces after the root and at the end are dropped, but a space before a slash
    // stays in the quality.
    const Case cases[] {
        { "Am7/G", true, "A", "m7", "G" },
        { "C6/9", true, "C", "6/9", "" },
        { "C/E", true, "C", "", "E" },
        { "Cmaj7/", true, "C", "maj7/", "" },
        { "N.C.", false, "", "", "" },
        { "bbm7", true, "bb", "m7", "" },
        { "Bbm7", true, "Bb", "m7", "" },
        { "CBm", true, "CB", "m", "" },
        { "c", true, "c", "", "" },
        { "F#", true, "F#", "", "" },
        { "C/G7", true, "C", "", "G7" },
        { "C6/9/E", true, "C", "6/9", "E" },
        { "Cm6/9/bb", true, "C", "m6/9", "bb" },
        { "C/9", true, "C", "/9", "" },
        { "C7/ E", true, "C", "7/ E", "" },
        { "C  m7  ", true, "C", "m7", "" },
        { "Am7 /G", true, "A", "m7 ", "G" },
        { " C", false, "", "", "" },
        { "", false, "", "", "" },
        { "H7", false, "", "", "" },
    };

    for (const auto& c : cases)
    {
        const auto parts = ChordEngine::splitChordSymbol (c.symbol);
        EXPECT_EQ (parts.matched, c.matched) << c.symbol;
        EXPECT_EQ (parts.root, juce::String (c.root)) << c.symbol;
        EXPECT_EQ (parts.quality, juce::String (c.quality)) << c.symbol;
        EXPECT_EQ (parts.slashBass, juce::String (c.bass)) << c.symbol;
    }
}

TEST (ChordSymbols, LineBreaksAnywhereMeanNoMatch)
{
    // Any line break, including U+2028 and U+2029, stops the match wherever it stands. The same
    // holds with a 16384-character tail, and all parts must then be empty.
    for (juce::juce_wchar terminator : { (juce::juce_wchar) '\n', (juce::juce_wchar) '\r',
                                         (juce::juce_wchar) 0x2028, (juce::juce_wchar) 0x2029 })
    {
        for (const auto& symbol : { withChar ("", terminator, "C"), withChar ("C", terminator, ""),
                                    withChar ("Cm", terminator, "7"), withChar ("Am7/G", terminator, ""),
                                    withChar ("C", terminator, repeated ("x", 16384).toRawUTF8()) })
        {
            const auto parts = ChordEngine::splitChordSymbol (symbol);
            EXPECT_FALSE (parts.matched) << (int) terminator;
            EXPECT_TRUE (parts.root.isEmpty() && parts.quality.isEmpty() && parts.slashBass.isEmpty());
        }
    }
}

TEST (ChordSymbols, NonAsciiAndHugeSymbolsAreHandledPlainly)
{
    // A multibyte character after the quality is kept in it. The same character cannot start a
    // root, and after a slash it is not taken as a bass.
    const auto accented = juce::String (juce::CharPointer_UTF8 ("Cmaj7\xc3\xa9"));
    EXPECT_EQ (ChordEngine::splitChordSymbol (accented).quality, juce::String (juce::CharPointer_UTF8 ("maj7\xc3\xa9")));
    EXPECT_FALSE (ChordEngine::splitChordSymbol (juce::CharPointer_UTF8 ("\xc3\x89m7")).matched);
    EXPECT_EQ (ChordEngine::splitChordSymbol (juce::CharPointer_UTF8 ("C/\xc3\x89")).slashBass, juce::String());

    const auto longRest = "C" + repeated ("m", 16384);
    const auto parts = ChordEngine::splitChordSymbol (longRest);
    EXPECT_TRUE (parts.matched);
    EXPECT_EQ (parts.quality.length(), 16384);

    // A run of 16384 slashes before E still yields E as the bass.
    const auto longSlash = "C" + repeated ("/", 16384) + "E";
    EXPECT_EQ (ChordEngine::splitChordSymbol (longSlash).slashBass, juce::String ("E"));

    // A long input that cannot match must return a plain non-match.
    EXPECT_FALSE (ChordEngine::splitChordSymbol (repeated ("#{", 8192)).matched);
}

TEST (ChordSymbols, QualityIntervalsLookUpVerbatimWithMajorForEmpty)
{
    struct Case { const char* suffix; std::vector<int> expected; };
    // An empty suffix gives the major triad. Unknown suffixes, leading spaces and a different case
    // give an empty list rather than an error.
    const Case cases[] {
        { "", { 0, 4, 7 } },
        { "m7", { 0, 3, 7, 10 } },
        { "M7", { 0, 4, 7, 11 } },
        { "7alt", { 0, 4, 10, 13, 8 } },
        { " m7", {} },
        { "xyz", {} },
        { "major", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (qualityIntervals (c.suffix), c.expected) << c.suffix;
}

TEST (ChordSymbols, FifthIntervalIsJudgedFromTheVoicedNotes)
{
    struct Case { std::vector<int> voiced; const char* slash; int rootPitchClass; int expected; };
    // Intervals are taken from each voiced note's pitch class relative to the given root. For A
    // major, 64 - 57 = 7. A perfect fifth anywhere gives 7; otherwise the first 6 or 8 in voiced
    // order is used, so 60 68 66 gives 8. A slash chord always gives 7, as does a chord with no
    // fifth.
    const Case cases[] {
        { { 60, 63, 66 }, "", 0, 6 },        // diminished
        { { 60, 64, 68 }, "", 0, 8 },        // augmented
        { { 60, 64, 67 }, "E", 0, 7 },       // slash chords always count a perfect fifth
        { { 60, 63, 66 }, "E", 0, 7 },
        { { 60, 66, 67 }, "", 0, 7 },        // a perfect fifth wins wherever it stands
        { { 60, 68, 66 }, "", 0, 8 },        // otherwise the first altered fifth in order
        { { 57, 61, 64 }, "", 9, 7 },        // A major: E is a fifth above A
        { { 62, 65, 69 }, "", 2, 7 },
        { { 60, 64 }, "", 0, 7 },            // no fifth at all
        { {}, "", 0, 7 },
    };

    for (const auto& c : cases)
    {
        // Only voicedNotes and slashBass are set, since the root arrives as the second argument.
        ChordEvent event;
        event.voicedNotes = c.voiced;
        event.slashBass = c.slash;
        EXPECT_EQ (fifthInterval (event, c.rootPitchClass), c.expected);
    }
}
