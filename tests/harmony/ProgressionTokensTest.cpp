/*
 * Tests the token layer beneath the engine. parseProgressionToken splits one token into root,
 * quality, slash bass, duration and marker, and rebuilds a canonical text from them.
 * tokenizeProgression and joinProgressionTokens split on spaces and join again in canonical form.
 * The label helpers turn durations and markers into display strings. Quality aliases are checked
 * against chordQualityTable, so a rewritten token still names the same intervals.
 */
#include "harmony/ChordEngine.h"
#include "harmony/ProgressionTokens.h"

#include <gtest/gtest.h>

TEST (ProgressionTokenParse, ReadsChordsRestsAndNonChords)
{
    // Duration is the text after the first colon, "1" when there is none; explicitDuration records
    // only whether a colon appeared.
    struct Case
    {
        const char* input;
        const char* text;
        const char* root;
        const char* quality;
        const char* slash;
        const char* duration;
        const char* marker;
        bool isRest, isChord, explicitDuration;
    };

    // Canonical text rewrites aliases (M7 becomes maj7, min7 becomes m7, and maj is dropped) and
    // writes an empty duration after a colon as ":1". Everything after the first colon stays in
    // the duration, so "2 : 3" is kept whole. Rests and non-chords report root "C" and an empty
    // quality, and a rest's canonical text is always "R".
    const Case cases[] {
        { "F#M7/Eb{TT}:T256", "F#maj7/Eb{TT}:T256", "F#", "maj7", "Eb", "T256", "{TT}", false, true, true },
        { " am7:2 ", "am7:2", "a", "m7", "", "2", "", false, true, true },
        { "Cmin7", "Cm7", "C", "m7", "", "1", "", false, true, false },
        { "Cmaj", "C", "C", "", "", "1", "", false, true, false },
        { "CM7", "Cmaj7", "C", "maj7", "", "1", "", false, true, false },
        { "C6/9", "C6/9", "C", "6/9", "", "1", "", false, true, false },
        { "C:", "C:1", "C", "", "", "1", "", false, true, true },
        { "C : 2 : 3", "C:2 : 3", "C", "", "", "2 : 3", "", false, true, true },
        { "r", "R", "C", "", "", "1", "", true, true, false },
        { "R{CM}:2", "R:2", "C", "", "", "2", "{CM}", true, true, true },
        { "Xyz:2", "Xyz:2", "C", "", "", "2", "", false, false, true },
        { "/", "/", "C", "", "", "1", "", false, false, false },
        { "{CM}", "{CM}", "C", "", "", "1", "{CM}", false, false, false },
        { "Am7/G7", "Am7/G7", "A", "m7/G7", "", "1", "", false, true, false },
        { "C/EB", "C/EB", "C", "/EB", "", "1", "", false, true, false },     // only a lower-case "b" flattens a slash bass
        { "C/e", "C/e", "C", "", "e", "1", "", false, true, false },
        { "Bbmajor/D", "Bb/D", "Bb", "", "D", "1", "", false, true, false },
        { "CBm", "CBm", "C", "Bm", "", "1", "", false, true, false },
        { "Db7{V/V}{TT}", "Db7{TT}{V/V}", "Db", "7{TT}", "", "1", "{V/V}", false, true, false },
        { "Cxyz", "Cxyz", "C", "xyz", "", "1", "", false, true, false },
    };

    // A slash bass must be a note name: "C/e" takes e as the bass, but in "C/EB" and "Am7/G7" the
    // slash part stays in the quality, and "CBm" reads B as part of the quality rather than as a
    // flat. Only one marker is lifted out: "Db7{V/V}{TT}" keeps {TT} in the quality and moves
    // {V/V} to the end of the text.
    for (const auto& c : cases)
    {
        const auto t = parseProgressionToken (c.input);
        EXPECT_EQ (t.text, juce::String (c.text)) << c.input;
        EXPECT_EQ (t.root, juce::String (c.root)) << c.input;
        EXPECT_EQ (t.quality, juce::String (c.quality)) << c.input;
        EXPECT_EQ (t.slashBass, juce::String (c.slash)) << c.input;
        EXPECT_EQ (t.duration, juce::String (c.duration)) << c.input;
        EXPECT_EQ (t.marker, juce::String (c.marker)) << c.input;
        EXPECT_EQ (t.isRest, c.isRest) << c.input;
        EXPECT_EQ (t.isChord, c.isChord) << c.input;
        EXPECT_EQ (t.hasExplicitDuration, c.explicitDuration) << c.input;
    }
}

TEST (ProgressionTokenParse, LabelsAndCanonicalTextsOfNonChordsKeepWhatWasTyped)
{
    // For a non-chord, tokenText gives the typed symbol without its duration, and the canonical
    // text adds the duration back.
    const auto t = parseProgressionToken ("Xyz:2");
    EXPECT_EQ (tokenText (t), juce::String ("Xyz"));
    EXPECT_EQ (tokenToCanonicalText (t), juce::String ("Xyz:2"));

    const auto rest = parseProgressionToken ("R:2");
    EXPECT_EQ (tokenText (rest), juce::String ("R"));
    EXPECT_EQ (tokenToCanonicalText (rest), juce::String ("R:2"));
}

TEST (ProgressionTokenParse, HugeTokensAreReadWhole)
{
    // 16384 quality characters show that no length limit cuts the token short.
    const auto longQuality = "C" + juce::String::repeatedString ("x", 16384);
    const auto t = parseProgressionToken (longQuality + ":2");
    EXPECT_TRUE (t.isChord);
    EXPECT_EQ (t.quality.length(), 16384);
    EXPECT_EQ (t.text, longQuality + ":2");

    // 4096 copies of {TT} record the marker once; with nothing else left, the token is not a
    // chord.
    const auto markers = juce::String::repeatedString ("{TT}", 4096);
    const auto m = parseProgressionToken (markers);
    EXPECT_EQ (m.marker, juce::String ("{TT}"));
    EXPECT_FALSE (m.isChord);

    const auto tokens = tokenizeProgression (longQuality);
    ASSERT_EQ (tokens.size(), 1u);
    EXPECT_EQ (joinProgressionTokens (tokens), longQuality);
}

TEST (ProgressionText, SplitsOnlyAtSpacesAndJoinsCanonically)
{
    struct Case { const char* text; size_t count; const char* canonical; };
    // Runs of spaces collapse, Dbsus becomes Dbsus4, min becomes m, r becomes R, and "C:" is
    // written as "C:1".
    const Case cases[] {
        { "  Cmaj   Amin7:2  ", 2, "C Am7:2" },
        { "C G Am F", 4, "C G Am F" },
        { "", 0, "" },
        { "     ", 0, "" },
        { "Xyz  r  Dbsus:T128  N.C.", 4, "Xyz R Dbsus4:T128 N.C." },
        { "C:  Gmin", 2, "C:1 Gm" },
    };

    for (const auto& c : cases)
    {
        const auto tokens = tokenizeProgression (c.text);
        EXPECT_EQ (tokens.size(), c.count) << c.text;
        EXPECT_EQ (joinProgressionTokens (tokens), juce::String (c.canonical)) << c.text;
        EXPECT_EQ (progressionToCanonicalText (c.text), juce::String (c.canonical)) << c.text;
    }

    EXPECT_EQ (joinProgressionTokens ({}), juce::String());
}

TEST (ProgressionText, QualityAliasesRewriteToSpellingsWithTheSameNotes)
{
    // Each alias and its canonical spelling must be table keys with equal intervals; "major" is
    // the one alias that is not a key.
    const auto& table = chordQualityTable();

    for (const auto& alias : qualityAliases())
    {
        const juce::String spelling (alias.alias), canonical (alias.canonical);

        if (spelling != "major")
        {
            ASSERT_EQ (table.count (spelling), 1u) << alias.alias;
            EXPECT_EQ (qualityIntervals (spelling), qualityIntervals (canonical)) << alias.alias;
        }

        if (canonical.isNotEmpty())
        {
            EXPECT_EQ (table.count (canonical), 1u) << alias.canonical;
        }

        // canonicalQuality trims surrounding spaces and leaves a canonical spelling as it is.
        EXPECT_EQ (canonicalQuality (" " + spelling + " "), canonical) << alias.alias;
        EXPECT_EQ (canonicalQuality (canonical), canonical) << alias.canonical;

        // The rewritten token reads back, through the chord grammar, to the chord it replaced.
        const auto token = parseProgressionToken ("G" + spelling + ":2");
        const auto parts = ChordEngine::splitChordSymbol (tokenText (token));
        ASSERT_TRUE (parts.matched) << alias.alias;
        EXPECT_EQ (qualityIntervals (parts.quality), qualityIntervals (spelling == "major" ? "maj" : spelling))
            << alias.alias;
    }

    // Lookup is case-sensitive: an unknown spelling such as "MAJ7" passes through unchanged, and
    // an exact alias is only trimmed.
    EXPECT_EQ (canonicalQuality ("MAJ7"), juce::String ("MAJ7"));
    EXPECT_EQ (canonicalQuality ("  m7b5 "), juce::String ("m7b5"));
}

TEST (ProgressionText, DurationLabelsShowTheBarsThatPlay)
{
    struct Case { const char* duration; const char* label; };
    // Only exactly one bar is singular. Ticks divide by 512, so T300 is 0.5859, shown as 0.59, and
    // tick lengths never show less than 0.25 bars (T64 and T1 both show 0.25). Invalid,
    // non-positive or non-finite durations, and a lower-case t, read as 1 bar.
    const Case cases[] {
        { "1", "1 bar" }, { "2", "2 bars" }, { "10", "10 bars" }, { "0.5", "0.5 bars" },
        { "1.25", "1.25 bars" }, { "1.5", "1.5 bars" }, { " 2 ", "2 bars" }, { "123456", "123456 bars" },
        { "2.0005", "2.0005 bars" },               // near-whole values use the general number format
        { "T256", "0.5 bars" }, { "T512", "1 bar" }, { "T1024", "2 bars" }, { "T300", "0.59 bars" },
        { "T64", "0.25 bars" }, { "T1", "0.25 bars" },
        { "abc", "1 bar" }, { "0", "1 bar" }, { "-3", "1 bar" },
        { "T0", "1 bar" }, { "T-100", "1 bar" }, { "T", "1 bar" },
        { "inf", "1 bar" }, { "nan", "1 bar" }, { "1e999", "1 bar" }, { "Tinf", "1 bar" }, { "T1e999", "1 bar" },
        { "t256", "1 bar" },                       // only an upper-case T counts ticks
    };

    for (const auto& c : cases)
    {
        ProgressionToken token;
        token.duration = c.duration;
        EXPECT_EQ (durationLabel (token), juce::String (c.label)) << c.duration;
    }
}

TEST (ProgressionText, MarkerLabelsMatchExactly)
{
    struct Case { const char* marker; const char* label; };
    // Only a single exact upper-case marker gets a label; a leading space, a bare name or two
    // markers give an empty label.
    const Case cases[] {
        { "{V/V}", "V/V" }, { "{TT}", "TT" }, { "{CM}", "CM" },
        { "{tt}", "" }, { " {TT}", "" }, { "TT", "" }, { "", "" }, { "{V/V}{TT}", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (markerLabel (c.marker), juce::String (c.label)) << c.marker;
}
