/*
 * Checks the portable-project validator by loading a fresh copy of a JSON fixture for each case.
 * Each case applies a list of mutations, which set a value, remove a key or put raw JSON at a
 * slash-separated path, and then compares the single message returned; an empty string means the
 * document is valid. Many cases break two rules at once, so they fix which error is reported first
 * and make any reordering of checks visible. The last test also calls validateProgression directly
 * to show how the default chord duration affects the bar total.
 */
#include <gtest/gtest.h>

#include "processor/PortableProjectTestSupport.h"
#include "processor/model/PortableProject.h"
#include "processor/model/PortableProjectValidation.h"

using namespace PortableProjectTestSupport;

namespace
{
    // The expected messages rely on this fixture's contents. It has three sections, the first
    // named Intro and the second Verse. In the arrangements, section 0 has shimmer mode Off,
    // section 1 has Halo and section 2 has Top.
    const char* const fixture = "three-sections.json";

    // Builds the text of a JSON array holding count copies of the fixture's first section. Each
    // copy gets its own name (S0, S1, ...) by replacing the quoted Intro string, so the array can
    // probe the section-count limit with otherwise valid sections.
    juce::String sectionsArrayOf (int count)
    {
        juce::StringArray elements;
        // Serialising on one line with quotes means the replacement only touches string values
        // that are exactly Intro, not words inside longer strings.
        const auto section = juce::JSON::toString (at (loadFixture (fixture), "sections/0"), true);

        for (int i = 0; i < count; ++i)
            elements.add (section.replace ("\"Intro\"", "\"S" + juce::String (i) + "\""));

        return "[" + elements.joinIntoString (", ") + "]";
    }

    // Joins count copies of token with single spaces. For example, ("C:0.0625", 256) gives 256
    // sixteenth-bar chords totalling exactly 16 bars, so only the token-count limit can fail.
    juce::String repeated (const juce::String& token, int count)
    {
        juce::StringArray tokens;
        for (int i = 0; i < count; ++i)
            tokens.add (token);
        return tokens.joinIntoString (" ");
    }

    // The label is streamed into the failure output. Mutations run in list order, and an empty
    // expected string means the mutated document must pass.
    struct Case
    {
        const char* label;
        std::vector<Mutation> mutations;
        juce::String expected;
    };

    // Reloading the fixture inside the loop keeps one case's mutations from leaking into the next.
    // Every case uses "1" as the second argument.
    void runCases (const std::vector<Case>& cases)
    {
        for (const auto& c : cases)
        {
            auto document = loadFixture (fixture);
            for (const auto& mutate : c.mutations)
                mutate (document);

            EXPECT_EQ (validatePortableProject (document, "1"), c.expected) << c.label;
        }
    }
}

// Both the full and the field-only validation must accept the untouched fixture, so any error in a
// mutated case comes from that case's mutations alone.
TEST (PortableProjectValidation, TheFixtureIsValid)
{
    const auto document = loadFixture (fixture);
    ASSERT_TRUE (document.isObject());
    EXPECT_EQ (validatePortableProject (document, "1"), juce::String());
    EXPECT_EQ (validatePortableProjectFields (document), juce::String());
}

TEST (PortableProjectValidation, DocumentLevelChecks)
{
    // These cases fix the order of document checks. Unknown keys are reported before missing
    // sections, and so is a key that differs only in letter case. A bad scale is reported before
    // missing sections, and the section count is checked before the active index. The index must
    // be a JSON integer inside the section range; 4294967296 (2^32) is rejected rather than
    // wrapping to 0. The playback mode may be absent or null, but a present value must match
    // exactly, including case. With 32 sections the index 31 is valid, while 33 sections fail
    // whatever the index.
    runCases ({
        { "extra key before anything else", { setAt ("colour", "red"), removeAt ("sections") },
          "Portable project contains unsupported fields." },
        { "key case counts", { setAt ("ActiveSectionIndex", 0) }, "Portable project contains unsupported fields." },
        { "empty scale", { setAt ("scale", "") }, "Portable project scale must be a non-empty string when provided." },
        { "numeric scale", { setAt ("scale", 5) }, "Portable project scale must be a non-empty string when provided." },
        { "null scale", { setJsonAt ("scale", "null") }, "Portable project scale must be a non-empty string when provided." },
        { "unknown scale", { setAt ("scale", "H Major") }, "Portable project scale: Scale is not recognized by Veltrane." },
        { "scale spacing", { setAt ("scale", "C  Major") },
          "Portable project scale: Scale must use a single space between its root and scale name." },
        { "no sections", { removeAt ("sections") }, "Portable project must contain 1 to 32 sections." },
        { "empty sections", { setJsonAt ("sections", "[]") }, "Portable project must contain 1 to 32 sections." },
        { "sections object", { setJsonAt ("sections", "{}") }, "Portable project must contain 1 to 32 sections." },
        { "33 sections", { setJsonAt ("sections", sectionsArrayOf (33)), setAt ("activeSectionIndex", 0) },
          "Portable project must contain 1 to 32 sections." },
        { "32 sections", { setJsonAt ("sections", sectionsArrayOf (32)), setAt ("activeSectionIndex", 31) }, {} },
        { "index missing", { removeAt ("activeSectionIndex") }, "Portable project activeSectionIndex is invalid." },
        { "index with fraction", { setJsonAt ("activeSectionIndex", "0.0") }, "Portable project activeSectionIndex is invalid." },
        { "index as text", { setAt ("activeSectionIndex", "0") }, "Portable project activeSectionIndex is invalid." },
        { "index negative", { setAt ("activeSectionIndex", -1) }, "Portable project activeSectionIndex is invalid." },
        { "index past the end", { setAt ("activeSectionIndex", 3) }, "Portable project activeSectionIndex is invalid." },
        { "index 64-bit", { setJsonAt ("activeSectionIndex", "4294967296") }, "Portable project activeSectionIndex is invalid." },
        { "index 0", { setAt ("activeSectionIndex", 0) }, {} },
        { "mode missing", { removeAt ("sectionPlaybackMode") }, {} },
        { "mode null", { setJsonAt ("sectionPlaybackMode", "null") }, {} },
        { "mode loop", { setAt ("sectionPlaybackMode", "loopSection") }, {} },
        { "mode as number", { setAt ("sectionPlaybackMode", 1) }, "Portable project sectionPlaybackMode is invalid." },
        { "mode case", { setAt ("sectionPlaybackMode", "LoopSection") }, "Portable project sectionPlaybackMode is invalid." },
        { "scale before sections", { setAt ("scale", "C"), removeAt ("sections") },
          "Portable project scale: Scale must contain a root note and recognized scale name." },
    });

    // An empty object has no stray keys and no scale, so the first rule it breaks is the section
    // count.
    EXPECT_EQ (validatePortableProject (juce::var (new juce::DynamicObject()), "1"),
               "Portable project must contain 1 to 32 sections.");
    // A non-object, whether an array or a void var, is reported with the unsupported-fields
    // message rather than a message of its own.
    EXPECT_EQ (validatePortableProject (juce::JSON::parse ("[1, 2]"), "1"), "Portable project contains unsupported fields.");
    EXPECT_EQ (validatePortableProject (juce::var(), "1"), "Portable project contains unsupported fields.");
}

TEST (PortableProjectValidation, SectionChecks)
{
    const auto name256 = juce::String::repeatedString ("n", 256);
    const auto name257 = juce::String::repeatedString ("n", 257);
    const juce::String euro (juce::CharPointer_UTF8 ("\xe2\x82\xac"));
    // Here 85 three-byte characters plus one ASCII byte make 256 bytes. Both strings have 86
    // characters, so only a limit counted in UTF-8 bytes can tell them apart.
    const auto euros256Bytes = juce::String::repeatedString (euro, 85) + "n";    // 86 characters, 256 bytes
    const auto euros258Bytes = juce::String::repeatedString (euro, 86);          // 86 characters, 258 bytes

    // A name error identifies the section by its 1-based position, while later errors use the
    // section's name, because the name must be valid before it can be quoted. Names and
    // progressions are rejected if they carry surrounding whitespace. Section scale, BPM and
    // voicing messages carry no section identity. A later section's bad BPM is reported ahead of
    // an earlier section's bad chord token, so field checks over all sections run before any
    // progression is parsed. Tabs and CR/LF split tokens too, so 255 + C + D gives 257 tokens.
    runCases ({
        { "section not an object", { setJsonAt ("sections/2", "\"Chorus\"") }, "Section 3 contains unsupported fields." },
        { "older voicing key", { setAt ("sections/1/voicing", "Jazz") }, "Section 2 contains unsupported fields." },
        { "name missing", { removeAt ("sections/0/name") }, "Section 1 has an invalid name." },
        { "name empty", { setAt ("sections/0/name", "  ") }, "Section 1 has an invalid name." },
        { "name with trailing space", { setAt ("sections/0/name", "Intro ") }, "Section 1 has an invalid name." },
        { "name not a string", { setAt ("sections/0/name", 7) }, "Section 1 has an invalid name." },
        { "name of 257 bytes", { setAt ("sections/0/name", name257) }, "Section 1 has an invalid name." },
        { "name of 256 bytes", { setAt ("sections/0/name", name256) }, {} },
        { "name of 256 UTF-8 bytes", { setAt ("sections/0/name", euros256Bytes) }, {} },
        { "name of 258 UTF-8 bytes", { setAt ("sections/0/name", euros258Bytes) }, "Section 1 has an invalid name." },
        { "progression missing", { removeAt ("sections/1/progression") }, "Section Verse has an invalid progression." },
        { "progression padded", { setAt ("sections/1/progression", " Dm7") }, "Section Verse has an invalid progression." },
        { "progression not a string", { setAt ("sections/1/progression", 4) }, "Section Verse has an invalid progression." },
        { "progression too long",
          { setAt ("sections/1/progression", juce::String::repeatedString ("C", 16385)) },
          "Section Verse has an invalid progression." },
        { "empty progression", { setAt ("sections/1/progression", "") }, {} },
        { "256 tokens", { setAt ("sections/1/progression", repeated ("C:0.0625", 256)) }, {} },
        { "257 tokens", { setAt ("sections/1/progression", repeated ("C:0.0625", 257)) },
          "Section Verse contains too many chords." },
        { "tabs and line breaks split tokens",
          { setAt ("sections/1/progression", repeated ("C:0.0625", 255) + "\tC\r\nD") },
          "Section Verse contains too many chords." },
        { "section scale empty", { setAt ("sections/1/scale", "") },
          "Section scale must be a non-empty string when provided." },
        { "section scale not a string", { setAt ("sections/1/scale", true) },
          "Section scale must be a non-empty string when provided." },
        { "section scale unknown", { setAt ("sections/1/scale", "D Dorain") }, "Scale is not recognized by Veltrane." },
        { "section scale without root", { setAt ("sections/1/scale", "Dorian") },
          "Scale must contain a root note and recognized scale name." },
        { "bpm 0", { setAt ("sections/0/bpm", 0) }, "Section BPM must be an integer from 1 to 999." },
        { "bpm 1000", { setAt ("sections/0/bpm", 1000) }, "Section BPM must be an integer from 1 to 999." },
        { "bpm with fraction", { setJsonAt ("sections/0/bpm", "96.0") }, "Section BPM must be an integer from 1 to 999." },
        { "bpm as text", { setAt ("sections/0/bpm", "96") }, "Section BPM must be an integer from 1 to 999." },
        { "bpm 1 and 999", { setAt ("sections/0/bpm", 1), setAt ("sections/2/bpm", 999) }, {} },
        { "bass voicing missing", { removeAt ("sections/0/bass_voicing") }, "Section bass_voicing is invalid." },
        { "body voicing lower case", { setAt ("sections/0/body_voicing", "smooth") }, "Section body_voicing is invalid." },
        { "shimmer voicing empty", { setAt ("sections/0/shimmer_voicing", "") }, "Section shimmer_voicing is invalid." },
        { "voicing as index", { setAt ("sections/0/body_voicing", 2) }, "Section body_voicing is invalid." },
        { "arrangement missing", { removeAt ("sections/2/arrangement") }, "Section arrangement is required." },
        { "arrangement array", { setJsonAt ("sections/2/arrangement", "[]") }, "Section arrangement is required." },
        { "fields of a later section before progressions of an earlier one",
          { setAt ("sections/0/progression", "Cxyz"), setAt ("sections/2/bpm", 0) },
          "Section BPM must be an integer from 1 to 999." },
        { "name before progression", { setAt ("sections/0/progression", " C"), setAt ("sections/0/name", "") },
          "Section 1 has an invalid name." },
    });
}

// Every case here is reported before any progression check.
TEST (PortableProjectValidation, ArrangementChecks)
{
    // Flags are checked in a fixed order: with body_add_fifth and bass_add_octave both missing,
    // bass_add_octave is reported. Octaves must be JSON integers from -4 to 4, and 1.0 fails. When
    // shimmer mode is Off, shimmer_octave must be absent or null. For Top and Halo it is required,
    // and null does not count as present.
    runCases ({
        { "extra key", { setAt ("sections/0/arrangement/volume", 1) }, "Arrangement contains unsupported fields." },
        { "flag missing", { removeAt ("sections/0/arrangement/body_with_shimmer") },
          "Arrangement body_with_shimmer must be boolean." },
        { "flag as number", { setAt ("sections/0/arrangement/bass_legato", 1) }, "Arrangement bass_legato must be boolean." },
        { "flags in order", { removeAt ("sections/0/arrangement/body_add_fifth"), removeAt ("sections/0/arrangement/bass_add_octave") },
          "Arrangement bass_add_octave must be boolean." },
        { "bass octave 5", { setAt ("sections/0/arrangement/bass_octave", 5) },
          "Arrangement bass_octave must be an integer from -4 to 4." },
        { "body octave -5", { setAt ("sections/0/arrangement/body_octave", -5) },
          "Arrangement body_octave must be an integer from -4 to 4." },
        { "octave with fraction", { setJsonAt ("sections/0/arrangement/bass_octave", "1.0") },
          "Arrangement bass_octave must be an integer from -4 to 4." },
        { "octave limits", { setAt ("sections/0/arrangement/bass_octave", -4), setAt ("sections/0/arrangement/body_octave", 4) }, {} },
        { "mode lower case", { setAt ("sections/1/arrangement/shimmer_mode", "halo") }, "Arrangement shimmer_mode is invalid." },
        { "mode missing", { removeAt ("sections/1/arrangement/shimmer_mode") }, "Arrangement shimmer_mode is invalid." },
        { "Off with octave", { setAt ("sections/0/arrangement/shimmer_octave", 0) },
          "Arrangement shimmer_octave must be omitted when shimmer is Off." },
        { "Off with null octave", { setJsonAt ("sections/0/arrangement/shimmer_octave", "null") }, {} },
        { "Top without octave", { removeAt ("sections/2/arrangement/shimmer_octave") },
          "Arrangement shimmer_octave must be an integer from -4 to 4." },
        { "Top with null octave", { setJsonAt ("sections/2/arrangement/shimmer_octave", "null") },
          "Arrangement shimmer_octave must be an integer from -4 to 4." },
        { "Halo octave 5", { setAt ("sections/1/arrangement/shimmer_octave", 5) },
          "Arrangement shimmer_octave must be an integer from -4 to 4." },
    });
}

// Tokens without a duration last one bar here, because runCases passes "1".
TEST (PortableProjectValidation, ProgressionTiming)
{
    // Bad tokens are listed once each, in order of first appearance, with their duration suffix
    // dropped ("Cxyz:2" is reported as Cxyz). The wording is singular or plural to match the
    // count. The whole-bar total is checked before the 1/16-bar minimum: 0.03125 + 0.96875 = 1 bar
    // passes the total and then fails the minimum. A zero, negative or infinite duration falls
    // back to one bar, so "C:-2 G" totals 2 bars. Rests count toward the total: 1 + 0.5 + 0.5 = 2
    // bars.
    runCases ({
        { "one unreadable token", { setAt ("sections/0/progression", "C Xq F G") },
          "Section Intro: invalid chord progression token: Xq" },
        { "repeats removed, order kept", { setAt ("sections/0/progression", "Hm Cxyz:2 Hm C") },
          "Section Intro: invalid chord progression tokens: Hm, Cxyz" },
        { "slash bass that is no note name", { setAt ("sections/0/progression", "C/G7 F G Am") },
          "Section Intro: invalid chord progression token: C/G7" },
        { "3.5 bars", { setAt ("sections/0/progression", "C Am F G:0.5") },
          "Section Intro: chord durations must total an integer number of bars" },
        { "1/32 bar chord with whole total", { setAt ("sections/0/progression", "C:0.03125 C:0.96875") },
          "Section Intro: each chord duration must be at least 1/16 bar (0.0625)" },
        { "1/16 bar chords", { setAt ("sections/0/progression", "C:0.0625 D:0.9375") }, {} },
        { "tick counts", { setAt ("sections/0/progression", "C:T256 G:T256") }, {} },
        { "a zero tick count lasts a bar", { setAt ("sections/0/progression", "C:T0 G") }, {} },
        { "a negative bar count lasts a bar", { setAt ("sections/0/progression", "C:-2 G") }, {} },
        { "an endless bar count lasts a bar", { setAt ("sections/0/progression", "C:1e999 G") }, {} },
        { "an endless tick count lasts a bar", { setAt ("sections/0/progression", "C:T1e999 G") }, {} },
        { "rests count", { setAt ("sections/0/progression", "C R:0.5 G:0.5") }, {} },
        { "only a rest shorter than a bar", { setAt ("sections/0/progression", "R:0.5") },
          "Section Intro: chord durations must total an integer number of bars" },
    });

    // A non-empty text that yields no events totals zero bars.
    SectionMode::SectionData section;
    // The text is whitespace only, so it is not empty yet parses to no chords.
    section.progression = " ";
    EXPECT_EQ (validateProgression (section, "1"), "chord durations must total an integer number of bars");

    // The default duration applies to tokens without one.
    section.progression = "C G Am";
    EXPECT_EQ (validateProgression (section, "1"), juce::String());
    // With a default of 0.5, three tokens give 1.5 bars and fail. With 2 they give 6 bars, and
    // with 1 they give 3 bars, both whole.
    EXPECT_EQ (validateProgression (section, "0.5"), "chord durations must total an integer number of bars");
    EXPECT_EQ (validateProgression (section, "2"), juce::String());
    // An empty progression is accepted whatever the default, unlike the whitespace-only one above.
    section.progression = {};
    EXPECT_EQ (validateProgression (section, "0.5"), juce::String());
}
