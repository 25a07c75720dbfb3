/*
 * Exercises progression generation from a mood name, key, bar count and HarmonicOptions down to
 * the text the chord engine parses. Helpers parse each generated token back into root, quality,
 * slash bass, marker and length. checkProgression then judges the whole text against the mood
 * profile taken from a separately seeded reference table. The tests build up from text formatting
 * and key parsing, through duration splitting, rhythm, degree choice and candidate assembly, to
 * whole sections, seeding, history and the dialog's repeated generation. Several tests pair a
 * table with a same-seed twin so that one method's draws predict another's.
 */
#include "harmony/ChordEngine.h"
#include "mood/HarmonicColour.h"
#include "mood/MoodMenu.h"
#include "mood/ProgressionGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace
{
// The sixteen moods in menu order without separators. The sample test indexes ten cases per mood
// from this list.
const std::vector<juce::String> allMoods { "Space", "Forest", "Water", "Desert", "Night", "Aurora", "Tribal", "Meadow",
                                           "Fog", "Smoke", "Sands", "Velvet", "Noir", "Rust", "Glass", "Ember" };

int wrap12 (int v)
{
    // Adding 12 after the remainder moves negatives into 0..11: -3 gives 9, then 21, then 9.
    return ((v % 12) + 12) % 12;
}

float sum (const std::vector<float>& lengths)
{
    // The 0.0f start keeps the sum in float, matching the float bar lengths that the tests compare
    // exactly.
    return std::accumulate (lengths.begin(), lengths.end(), 0.0f);
}

/** One token of generated text taken apart again. */
struct Token
{
    int root = -1;          // relative to the key
    juce::String quality, slashBass;
    HarmonicMarker marker = HarmonicMarker::None;
    double bars = 0.0;
};

// Takes a token of the form root, optional '#', quality, optional /bass, optional marker, then
// :bars, and strips it from the right. The length after the last colon is read first, then a
// marker suffix, then a slash bass.
Token readToken (juce::String text, int key)
{
    Token t;
    t.bars = text.fromLastOccurrenceOf (":", false, false).getDoubleValue();
    text = text.upToLastOccurrenceOf (":", false, false);

    // Markers come off before the slash bass is split, because the V/V marker text contains a
    // slash that would otherwise be read as a bass.
    for (auto m : { HarmonicMarker::FifthOfFifth, HarmonicMarker::TritoneSub, HarmonicMarker::ChromaticMediant })
    {
        if (text.endsWith (harmonicMarkerText (m)))
        {
            t.marker = m;
            text = text.dropLastCharacters (harmonicMarkerText (m).length());
        }
    }

    if (text.containsChar ('/'))
    {
        t.slashBass = text.fromLastOccurrenceOf ("/", false, false);
        text = text.upToLastOccurrenceOf ("/", false, false);
    }

    // The root is two characters only when the second one is '#'. "F#m7" gives root "F#" and
    // quality "m7", while "Am7" gives "A" and "m7".
    const auto rootLength = text.length() > 1 && text[1] == '#' ? 2 : 1;
    // The root is stored relative to the key: F# in the key of D (2) gives 4.
    t.root = wrap12 (keyPitchClassOf (text.substring (0, rootLength)) - key);
    t.quality = text.substring (rootLength);
    return t;
}

// Collects every dominant quality the profile offers on any degree, so a marked dominant may use
// any of them. When there is none, plain "7" is the only accepted quality.
juce::StringArray dominantsOf (const MoodProfile& p)
{
    juce::StringArray result;
    for (const auto& [degree, qualities] : p.degreeQualities)
        for (const auto& q : qualities)
            if (dominantQualities().contains (q))
                result.addIfNotAlreadyThere (q);
    if (result.isEmpty())
        result.add ("7");
    return result;
}

/** Checks one generated progression against the rules a listener can hear in the text. */
void checkProgression (const juce::String& text, const MoodProfile& p, int key, int bars, HarmonicOptions options)
{
    // The trace carries the full text, so any failure below shows the progression that caused it.
    SCOPED_TRACE ((p.name + " key " + juce::String (key) + " bars " + juce::String (bars) + ": " + text).toStdString());

    ChordEngine engine;
    // The engine must accept every token, and the parsed events must total four beats per bar.
    const auto events = engine.parseProgression (text, 4, 2, "1", 1);
    EXPECT_TRUE (engine.invalidTokens.isEmpty()) << engine.invalidTokens.joinIntoString (" ");
    EXPECT_NEAR (totalLengthBeats (events), 4.0 * bars, 1e-3);

    std::vector<Token> tokens;
    double total = 0.0;
    for (const auto& piece : juce::StringArray::fromTokens (text, " ", ""))
    {
        tokens.push_back (readToken (piece, key));
        total += tokens.back().bars;
    }
    // ASSERT, because the later loops assume one parsed token per engine event.
    ASSERT_EQ (tokens.size(), events.size());
    EXPECT_NEAR (total, bars, 1e-3);

    // Every phrase opens on the tonic, and the first chord never takes a bass or a marker.
    EXPECT_EQ (tokens.front().root, 0);
    EXPECT_TRUE (tokens.front().slashBass.isEmpty());
    EXPECT_EQ (tokens.front().marker, HarmonicMarker::None);

    const auto usable = usableDegrees (p);
    // A plain chord is in the mood when its root is a usable scale degree and its quality is
    // listed for that degree, or is empty when the degree lists nothing.
    const auto inMood = [&] (const Token& t)
    {
        const auto at = std::find (p.scaleIntervals.begin(), p.scaleIntervals.end(), t.root);
        const auto degree = (int) (at - p.scaleIntervals.begin());
        if (at == p.scaleIntervals.end() || std::find (usable.begin(), usable.end(), degree) == usable.end())
            return false;
        const auto qualities = p.degreeQualities.find (degree);
        return qualities == p.degreeQualities.end() ? t.quality.isEmpty() : qualities->second.contains (t.quality);
    };

    // Chords outside the mood's vocabulary must be a closing formula's, in order, at the end;
    // a marked chord may stand in any place of the formula.
    std::vector<bool> fromFormula (tokens.size(), false);
    // A formula may only match at the very end of the text. A match marks its whole tail, and
    // several formulas may each add marks.
    for (const auto& formula : p.signatureCadences)
    {
        // At least one chord must precede the formula, so a two-chord formula needs three tokens.
        if (formula.size() + 1 > tokens.size())
            continue;
        const auto start = tokens.size() - formula.size();
        bool matches = true;
        for (size_t k = 0; k < formula.size() && matches; ++k)
        {
            const auto& t = tokens[start + k];
            matches = t.marker != HarmonicMarker::None
                   || (t.root == wrap12 (formula[k].rootOffset) && t.quality == formula[k].quality);
        }
        if (matches)
            for (auto i = start; i < tokens.size(); ++i)
                fromFormula[i] = true;
    }

    const auto dominants = dominantsOf (p);
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        const auto& t = tokens[i];
        SCOPED_TRACE ("token " + std::to_string (i));
        // V/V must sit two semitones above the key and the tritone substitute one semitone above,
        // both with a quality found in dominants. A chromatic mediant only needs some quality.
        switch (t.marker)
        {
            case HarmonicMarker::FifthOfFifth: EXPECT_EQ (t.root, 2); EXPECT_TRUE (dominants.contains (t.quality)); break;
            case HarmonicMarker::TritoneSub:   EXPECT_EQ (t.root, 1); EXPECT_TRUE (dominants.contains (t.quality)); break;
            case HarmonicMarker::ChromaticMediant: EXPECT_TRUE (t.quality.isNotEmpty()); break;
            case HarmonicMarker::None:         EXPECT_TRUE (inMood (t) || fromFormula[i]) << t.root << " " << t.quality; break;
        }
        // A slash bass never appears on a marked chord, never doubles the root, and is spelled as
        // noteNameSharp spells it.
        if (t.slashBass.isNotEmpty())
        {
            EXPECT_EQ (t.marker, HarmonicMarker::None);
            EXPECT_NE (wrap12 (keyPitchClassOf (t.slashBass) - key), t.root);
            EXPECT_EQ (noteNameSharp (keyPitchClassOf (t.slashBass)), t.slashBass);
        }
    }

    // Options that are off leave no trace.
    EXPECT_TRUE (options.fifthOfFifth || ! text.contains ("{V/V}"));
    EXPECT_TRUE (options.tritoneSub || ! text.contains ("{TT}"));
    EXPECT_TRUE (options.chromaticMediant || ! text.contains ("{CM}"));
    // The V/V marker text is removed first, because its slash would otherwise count as a slash
    // chord.
    EXPECT_TRUE (options.slashChords || ! text.replace ("{V/V}", "").containsChar ('/'));
}

/** The dialog's "Generate 5": up to 20 calls, keeping each new non-empty progression. */
juce::StringArray generateFive (MoodTable& table, const juce::String& mood, const juce::String& key, int bars, HarmonicOptions options)
{
    juce::StringArray kept;
    // At most 20 attempts bound the loop when a mood cannot yield five distinct texts. Trimming
    // keeps texts that differ only in outer spaces from counting as new.
    for (int attempt = 0; attempt < 20 && kept.size() < 5; ++attempt)
    {
        const auto progression = table.generateMoodSection (mood, key, bars, options).progression.trim();
        if (progression.isNotEmpty() && ! kept.contains (progression))
            kept.add (progression);
    }
    return kept;
}
} // namespace

TEST (ProgressionGenerator, TextOfSlots)
{
    struct LengthCase { float bars; const char* text; };
    // Lengths print with at most two decimals and no trailing zeros: 3.0004 gives "3", 0.333 gives
    // "0.33" and 0.2505 gives "0.25".
    const LengthCase lengths[] { { 1.0f, "1" }, { 4.0f, "4" }, { 128.0f, "128" }, { 3.0004f, "3" }, { 0.25f, "0.25" },
                                 { 0.5f, "0.5" }, { 0.75f, "0.75" }, { 1.5f, "1.5" }, { 0.2505f, "0.25" },
                                 { 1.25f, "1.25" }, { 0.333f, "0.33" }, { 2.5f, "2.5" }, { 2.75f, "2.75" }, { 1.1f, "1.1" } };
    for (const auto& c : lengths)
        EXPECT_EQ (lengthText (c.bars), juce::String (c.text)) << c.bars;

    ChordSlot cmaj7, am7;
    cmaj7.quality = "maj7";
    cmaj7.bars = 2.0f;
    am7.rootOffset = 9;
    am7.quality = "m7";
    am7.slashBass = "E";
    am7.bassOffset = 4;
    am7.bars = 0.5f;
    // Each slot prints as root name, quality, optional /bass, then :length, with spaces between
    // slots. The second argument is the key that root offsets are added to.
    EXPECT_EQ (slotsToProgressionText ({ cmaj7, am7 }, 0), juce::String ("Cmaj7:2 Am7/E:0.5"));

    ChordSlot tritone;
    tritone.rootOffset = 1;
    tritone.quality = "7";
    tritone.marker = HarmonicMarker::TritoneSub;
    tritone.bars = 1.0f;
    // The marker text goes after the quality, before the colon. In key 9 (A), offset 1 spells A#.
    EXPECT_EQ (slotsToProgressionText ({ cmaj7, tritone }, 9), juce::String ("Amaj7:2 A#7{TT}:1"));
    EXPECT_EQ (slotsToProgressionText ({}, 0), juce::String());
}

TEST (ProgressionGenerator, KeyNames)
{
    struct Case { const char* name; int pitchClass; };
    // Letter case and outer spaces are ignored, and one flat or sharp shifts with wraparound (Cb
    // is 11, B# is 0). Anything the parser rejects, such as H, C##, Dx or an empty name, maps to
    // C.
    const Case cases[] { { "C", 0 }, { "c", 0 }, { "F#", 6 }, { "bb", 10 }, { "Bb", 10 }, { "BB", 10 }, { " D ", 2 },
                         { "Cb", 11 }, { "B#", 0 }, { "Ab", 8 }, { "H", 0 }, { "C##", 0 }, { "", 0 }, { "Dx", 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (keyPitchClassOf (c.name), c.pitchClass) << c.name;
}

TEST (ProgressionGenerator, SplitDuration)
{
    struct Case { float length; std::vector<float> parts; };
    // The expected splits mix three equal parts (3, 6, 12, 24), a power of two plus the remainder
    // (5, 7, 9, 13, 15) and halves (2, 4, 8, 18 and fractional lengths). For example, 9 gives 8 +
    // 1 rather than thirds.
    const Case cases[] { { 3, { 1, 1, 1 } }, { 6, { 2, 2, 2 } }, { 12, { 4, 4, 4 } }, { 24, { 8, 8, 8 } },
                         { 5, { 4, 1 } }, { 7, { 4, 3 } }, { 9, { 8, 1 } }, { 15, { 8, 7 } }, { 13, { 8, 5 } },
                         { 2, { 1, 1 } }, { 1, { 0.5f, 0.5f } }, { 4, { 2, 2 } }, { 8, { 4, 4 } },
                         { 18, { 9, 9 } }, { 2.5f, { 1.25f, 1.25f } }, { 4.5f, { 2.25f, 2.25f } } };
    for (const auto& c : cases)
        EXPECT_EQ (splitDuration (c.length), c.parts) << c.length;
}

TEST (ProgressionGenerator, RhythmFillsTheBars)
{
    MoodTable reference (1u);
    const auto& space = reference.profiles.at ("Space");

    bool copied = false, fresh = false;
    for (std::uint32_t seed = 1; seed <= 40; ++seed)
    {
        MoodTable table (seed);

        // One bar of Space (lengths 2 to 8) stays whole, then splits until there are four quarter bars.
        EXPECT_EQ (table.buildRhythm (space, 1.0f), (std::vector<std::vector<float>> { { 0.25f, 0.25f, 0.25f, 0.25f } }));

        // For every seed, nine bars of Space come back as phrases of 5 and 4 bars, and sixteen
        // bars as two phrases of 8.
        const auto nine = table.buildRhythm (space, 9.0f);
        ASSERT_EQ (nine.size(), 2u);
        EXPECT_EQ (sum (nine[0]), 5.0f);
        EXPECT_EQ (sum (nine[1]), 4.0f);

        const auto sixteen = table.buildRhythm (space, 16.0f);
        ASSERT_EQ (sixteen.size(), 2u);
        EXPECT_EQ (sum (sixteen[0]), 8.0f);
        EXPECT_EQ (sum (sixteen[1]), 8.0f);
        (sixteen[0] == sixteen[1] ? copied : fresh) = true;

        EXPECT_EQ (table.buildRhythm (space, 7.0f).size(), 1u);
    }
    EXPECT_TRUE (copied);
    EXPECT_TRUE (fresh);

    // Every mood fills every bar count, with more than three chords, none shorter than a quarter bar.
    for (const auto& [name, profile] : reference.profiles)
    {
        MoodTable table (3u);
        for (int bars : { 1, 2, 3, 4, 5, 8, 9, 16, 24, 64, 128 })
        {
            float total = 0.0f;
            size_t chords = 0;
            for (const auto& phrase : table.buildRhythm (profile, (float) bars))
            {
                total += sum (phrase);
                chords += phrase.size();
                for (auto length : phrase)
                    EXPECT_GE (length, 0.25f) << name;
            }
            EXPECT_FLOAT_EQ (total, (float) bars) << name;
            EXPECT_GT (chords, 3u) << name << " " << bars;
        }
    }
}

TEST (ProgressionGenerator, DegreesOpenOnTheTonicAndCloseAway)
{
    MoodTable reference (1u);
    // Each shape lists the chord count of each phrase.
    const std::vector<std::vector<int>> shapes { { 4 }, { 3, 3 }, { 5, 4 }, { 8, 8 }, { 2, 6 }, { 6, 1 }, { 12, 12 } };

    for (const auto& [name, profile] : reference.profiles)
    {
        for (std::uint32_t seed = 1; seed <= 10; ++seed)
        {
            MoodTable table (seed);
            for (const auto& counts : shapes)
            {
                const auto degrees = table.chooseDegreeSequence (profile, counts);
                ASSERT_EQ (degrees.size(), (size_t) std::accumulate (counts.begin(), counts.end(), 0));

                const auto usable = usableDegrees (profile);
                size_t at = 0;
                for (size_t i = 0; i < counts.size(); ++i)
                {
                    // A lone closing chord after earlier phrases is exempt from opening on the
                    // tonic and must avoid it instead. Every other phrase opens on degree 0 and,
                    // when it has more than one chord, ends away from it.
                    const auto singleClosing = counts[i] == 1 && i == counts.size() - 1 && at > 0;
                    EXPECT_TRUE (singleClosing || degrees[at] == 0) << name;
                    EXPECT_TRUE ((counts[i] == 1 && ! singleClosing) || degrees[at + (size_t) counts[i] - 1] != 0) << name;
                    for (int p = 0; p < counts[i]; ++p)
                        EXPECT_NE (std::find (usable.begin(), usable.end(), degrees[at + (size_t) p]), usable.end()) << name;
                    at += (size_t) counts[i];
                }
            }
        }
    }

    // Only the tonic usable: the closing chords can't avoid it.
    MoodProfile tonicOnly;
    tonicOnly.scaleIntervals = { 0, 2, 4 };
    tonicOnly.allowedDegrees = { 0 };
    MoodTable table (2u);
    EXPECT_EQ (table.chooseDegreeSequence (tonicOnly, { 3, 3 }), (std::vector<int> (6, 0)));
}

TEST (ProgressionGenerator, ShortPhrasesJoinIntoOne)
{
    MoodTable reference (1u);
    int joined = 0, kept = 0;

    for (const auto& [name, profile] : reference.profiles)
    {
        for (std::uint32_t seed = 1; seed <= 20; ++seed)
        {
            // The candidate's first step is the rhythm, so a twin with the same seed sees the same phrases.
            MoodTable table (seed), twin (seed);
            const auto phrases = twin.buildRhythm (profile, 8.0f);
            const auto slots = table.buildCandidate (profile, 8.0f, 0, {});

            const auto anyShort = std::any_of (phrases.begin(), phrases.end(), [] (const auto& p) { return p.size() < 3; });
            // With two or more phrases and any of them shorter than three chords, every slot is
            // expected in phrase 0. Otherwise the last slot carries the final phrase's index.
            if (phrases.size() >= 2 && anyShort)
            {
                ++joined;
                for (const auto& s : slots)
                    EXPECT_EQ (s.phrase, 0) << name;
            }
            else
            {
                ++kept;
                EXPECT_EQ (slots.back().phrase, (int) phrases.size() - 1) << name;
            }
        }
    }
    // Both branches must be reached, or the test would leave one rule untested.
    EXPECT_GT (joined, 0);
    EXPECT_GT (kept, 0);
}

TEST (ProgressionGenerator, SampleOfMoodsKeysOptionsAndBars)
{
    const int barCounts[] { 1, 2, 3, 4, 8, 9, 16, 24, 64, 128 };
    MoodTable reference (1u);
    // One table runs all 160 generations, so each draws on the state the previous one left. The
    // reference table only supplies profiles for checking.
    MoodTable table (2024u);

    for (int i = 0; i < 160; ++i)
    {
        // i / 10 picks the mood and i % 10 the bar count. (i * 7) % 12 steps the key by fifths
        // through all twelve, and i % 16 sets the four option bits, so each option combination
        // appears ten times.
        const auto& mood = allMoods[(size_t) i / 10];
        const auto bars = barCounts[i % 10];
        const auto key = (i * 7) % 12;
        const auto bits = i % 16;
        const HarmonicOptions options { (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0 };

        const auto section = table.generateMoodSection (mood, noteNameSharp (key), bars, options);
        checkProgression (section.progression, reference.profiles.at (mood), key, bars, options);
    }
}

TEST (ProgressionGenerator, SectionTakesTheMoodsSettings)
{
    struct Case { const char* mood; const char* scale; const char* voicing; const char* motion; int bass, body, shimmer; const char* bpm; };
    const Case cases[] {
        { "Space", "Lydian", "Bassist", "Strict", -1, 0, 1, "60-80 BPM" },
        { "Forest", "Dorian", "Smooth", "Balanced", 0, 0, 1, "70-95 BPM" },
        { "Water", "Mixolydian", "Jazz", "Balanced", 0, 0, 1, "75-100 BPM" },
        { "Desert", "Phrygian", "Pianist", "Strict", 0, 0, 1, "50-70 BPM" },
        { "Night", "Minor", "Bassist", "Balanced", -2, -1, 0, "55-75 BPM" },
        { "Aurora", "Major", "Smooth", "Balanced", 1, 1, 2, "85-110 BPM" },
        { "Tribal", "Pent. Minor", "Pianist", "Moving", -1, -1, 0, "90-120 BPM" },
        { "Meadow", "Pent. Major", "Smooth", "Balanced", 1, 1, 2, "75-100 BPM" },
        { "Fog", "Hirajoshi", "Bassist", "Strict", -1, -1, 0, "45-65 BPM" },
        { "Smoke", "Blues", "Jazz", "Moving", 0, 0, 1, "60-85 BPM" },
        { "Sands", "Egyptian", "Pianist", "Balanced", 0, 0, 1, "55-80 BPM" },
        { "Velvet", "Melodic Min.", "Jazz", "Moving", -1, 0, 1, "118-128 BPM" },
        { "Noir", "Lydian Dom.", "Bassist", "Strict", -1, 0, 1, "50-70 BPM" },
        { "Rust", "Locrian", "Bassist", "Balanced", -1, -1, 0, "55-80 BPM" },
        { "Glass", "Whole Tone", "Bassist", "Strict", 1, 1, 2, "55-75 BPM" },
        { "Ember", "Hungarian Min.", "Smooth", "Moving", -1, 0, 1, "65-90 BPM" },
        // Any other name is generated as Space but keeps its name, the general tempo and the common feel.
        { "Nebula", "Lydian", "Bassist", "Balanced", 0, 0, 1, "70-90 BPM" },
    };

    MoodTable table (8u);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mood);
        const auto s = table.generateMoodSection (c.mood, "Db", 8, {});
        EXPECT_EQ (s.name, juce::String (c.mood));
        EXPECT_TRUE (s.progression.isNotEmpty());
        EXPECT_EQ (s.scale, juce::String (c.scale));
        EXPECT_EQ (s.rootKey, juce::String ("Db"));
        EXPECT_FALSE (s.ownScale);
        EXPECT_EQ (s.baseOctave, 3);
        for (const auto* voicing : { &s.voicing, &s.bassVoicing, &s.bodyVoicing, &s.shimmerVoicing })
            EXPECT_EQ (*voicing, juce::String (c.voicing));
        EXPECT_EQ (s.bassMotion, juce::String (c.motion));
        EXPECT_EQ (s.bassOctave, c.bass);
        EXPECT_EQ (s.bodyOctave, c.body);
        EXPECT_EQ (s.shimmerOctave, c.shimmer);
        EXPECT_EQ (s.suggestedBpm, juce::String (c.bpm));
        EXPECT_EQ (s.arrangeShimmerColorNotesEnabled, true);
    }
    // The unknown name leaves no history under its own name. Space's history holds two entries,
    // from Space and from Nebula's fallback.
    EXPECT_EQ (table.history.count ("Nebula"), 0u);
    EXPECT_EQ (table.history.at ("Space").size(), 2u);

    // Registers far out keep the octaves within -4..4; a voicing number outside the list means Bassist.
    table.profiles["Fog"].octaveRegister = 12;
    table.profiles["Fog"].voicingStyle = 7;
    // A register of 12 clamps the bass and shimmer octaves to 4, and below a register of -9 clamps
    // them to -4.
    auto high = table.generateMoodSection ("Fog", "C", 4, {});
    EXPECT_EQ (high.bassOctave, 4);
    EXPECT_EQ (high.shimmerOctave, 4);
    EXPECT_EQ (high.bodyVoicing, juce::String ("Bassist"));
    table.profiles["Fog"].octaveRegister = -9;
    table.profiles["Fog"].voicingStyle = -1;
    auto low = table.generateMoodSection ("Fog", "C", 4, {});
    EXPECT_EQ (low.bassOctave, -4);
    EXPECT_EQ (low.shimmerOctave, -4);
    EXPECT_EQ (low.voicing, juce::String ("Bassist"));
}

TEST (ProgressionGenerator, EdgesOfTheInput)
{
    MoodTable table (4u);

    // No bars: no chords, but the rest of the section, and no history entry.
    for (int bars : { 0, -3 })
    {
        const auto s = table.generateMoodSection ("Water", "C", bars, {});
        EXPECT_TRUE (s.progression.isEmpty());
        EXPECT_EQ (s.scale, juce::String ("Mixolydian"));
        EXPECT_EQ (s.suggestedBpm, juce::String ("75-100 BPM"));
    }
    EXPECT_TRUE (table.history.empty());

    // One bar of Space: four quarter-bar chords.
    const auto oneBar = table.generateProgressionText ("Space", "C", 1, {});
    const auto tokens = juce::StringArray::fromTokens (oneBar, " ", "");
    ASSERT_EQ (tokens.size(), 4) << oneBar;
    for (const auto& t : tokens)
        EXPECT_TRUE (t.endsWith (":0.25")) << oneBar;

    // An invalid key plays in C but the section keeps the text.
    const auto h = table.generateMoodSection ("Aurora", "H", 4, {});
    EXPECT_EQ (h.rootKey, juce::String ("H"));
    EXPECT_TRUE (h.progression.startsWith ("C") && ! h.progression.startsWith ("C#")) << h.progression;

    // Seven generations leave the six most recent.
    std::vector<std::vector<int>> recent;
    for (int i = 0; i < 7; ++i)
    {
        table.generateProgressionText ("Glass", "E", 8, {});
        recent.push_back (table.history.at ("Glass").back());
    }
    // Dropping the first of the seven recorded entries leaves the six newest, oldest first.
    EXPECT_EQ (table.history.at ("Glass"), std::vector<std::vector<int>> (recent.begin() + 1, recent.end()));

    // Without the named mood and without Space there is nothing to generate from.
    table.profiles.erase ("Space");
    // With neither profile present, generateProgressionText returns a single four-bar tonic chord.
    // generateMoodSection instead returns an empty progression under the name "A".
    EXPECT_EQ (table.generateProgressionText ("Nebula", "C", 8, {}), juce::String ("C:4"));
    const auto fallback = table.generateMoodSection ("Nebula", "C", 8, {});
    EXPECT_EQ (fallback.name, juce::String ("A"));
    EXPECT_TRUE (fallback.progression.isEmpty());
    EXPECT_TRUE (table.generateMoodSection ("Fog", "C", 8, {}).progression.isNotEmpty());
}

TEST (ProgressionGenerator, SeedsDecide)
{
    const HarmonicOptions all { true, true, true, true };
    MoodTable a (77u), b (77u), c (78u);

    bool differs = false;
    // Seed 77 must give identical texts and history in both tables. Only one of the three moods
    // needs to differ under seed 78.
    for (const auto& mood : { "Night", "Smoke", "Glass" })
    {
        const auto fromA = a.generateProgressionText (mood, "G", 16, all);
        EXPECT_EQ (fromA, b.generateProgressionText (mood, "G", 16, all));
        differs = differs || fromA != c.generateProgressionText (mood, "G", 16, all);
    }
    EXPECT_TRUE (differs);
    EXPECT_EQ (a.history, b.history);
}

TEST (ProgressionGenerator, GenerateFiveGivesFiveDistinctProgressions)
{
    // Plain chords, and the dialog's defaults (slash chords on). Every combination reaches five.
    const HarmonicOptions optionSets[] { { false, false, false, false }, { false, false, false, true } };
    // Each table gets a fresh seed counting up from 500 across all 2 x 16 x 3 x 3 = 288
    // combinations, so no two runs share a generator.
    std::uint32_t seed = 500;

    for (const auto& options : optionSets)
        for (const auto& mood : allMoods)
            for (const auto* key : { "C", "F#", "A" })
                for (int bars : { 4, 16, 64 })
                {
                    MoodTable table (seed++);
                    const auto five = generateFive (table, mood, key, bars, options);
                    EXPECT_EQ (five.size(), 5) << mood << " " << key << " " << bars << ":\n" << five.joinIntoString ("\n");
                }
}
