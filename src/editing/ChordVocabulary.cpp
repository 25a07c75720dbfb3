/*
 * Holds the editor's fixed chord tables and the key logic built on the scale table and the
 * engine's chord qualities. Suffixes are normalised through the engine's canonicalQuality, with
 * "major" standing for the engine's empty suffix. That mapping links row lookup to pitch-class
 * lookup. Key tests turn the key root into a pitch class and the scale name into a table scale,
 * then compare intervals relative to the key, mod 12. Diatonic choices build each degree's triad
 * from the scale's own intervals and label it with a roman numeral.
 */
#include "editing/ChordVocabulary.h"

#include "harmony/ChordEngine.h"
#include "harmony/ProgressionTokens.h"
#include "processor/model/ScaleTable.h"

#include <algorithm>
#include <map>

namespace
{
    const juce::String majorFamily { "major" };
    const juce::String noExtension { "None" };

    int wrapToOctave (int value) noexcept
    {
        // Adding 12 before the second modulo wraps negative values too: -5 gives ((-5 % 12) + 12)
        // % 12 = 7.
        return ((value % 12) + 12) % 12;
    }

    bool contains (const std::vector<int>& values, int value)
    {
        return std::find (values.begin(), values.end(), value) != values.end();
    }

    // The key's pitch class and scale, or nullptr when either is not known.
    const ScaleDefinition* resolveKey (const juce::String& keyRoot, const juce::String& scaleName, int& keyPitchClass)
    {
        // The scale name is normalised before lookup, so long names resolve to the table's short
        // forms. keyPitchClass is set even when the function returns nullptr.
        keyPitchClass = noteNameToPitchClass (keyRoot);

        if (keyPitchClass < 0)
            return nullptr;

        return findScale (normaliseScaleName (scaleName));
    }
}

//==============================================================================
const std::vector<ChordSuffixRow>& chordSuffixTable()
{
    // Rows appear in menu order. The empty suffix in the first row is the bare major family, which
    // findSuffixRow compares as "major".
    static const std::vector<ChordSuffixRow> rows {
        { "",          "major", "None" },
        { "5",         "5",     "None" },
        { "m",         "m",     "None" },
        { "sus2",      "sus2",  "None" },
        { "sus4",      "sus4",  "None" },
        { "aug",       "aug",   "None" },
        { "dim",       "dim",   "None" },
        { "6",         "major", "6" },
        { "m6",        "m",     "6" },
        { "add9",      "major", "add9" },
        { "m(add9)",   "m",     "add9" },
        { "7",         "major", "7" },
        { "m7",        "m",     "7" },
        { "maj7",      "major", "maj7" },
        { "m(maj7)",   "m",     "maj7" },
        { "7sus4",     "sus4",  "7" },
        { "dim7",      "dim",   "7" },
        { "m7b5",      "m",     "7b5" },
        { "6/9",       "major", "6/9" },
        { "m6/9",      "m",     "6/9" },
        { "9",         "major", "9" },
        { "m9",        "m",     "9" },
        { "maj9",      "major", "maj9" },
        { "m(maj9)",   "m",     "maj9" },
        { "9sus4",     "sus4",  "9" },
        { "11",        "major", "11" },
        { "m11",       "m",     "11" },
        { "maj11",     "major", "maj11" },
        { "m(maj11)",  "m",     "maj11" },
        { "13",        "major", "13" },
        { "m13",       "m",     "13" },
        { "m13add11",  "m",     "13add11" },
        { "m13(#11)",  "m",     "13(#11)" },
        { "maj13",     "major", "maj13" },
        { "m(maj13)",  "m",     "maj13" },
        { "13sus4",    "sus4",  "13" },
        { "maj7sus4",  "sus4",  "maj7" },
        { "maj13sus4", "sus4",  "maj13" },
        { "7b5",       "major", "7b5" },
        { "7#5",       "major", "7#5" },
        { "7b9",       "major", "7b9" },
        { "7#9",       "major", "7#9" },
        { "7#11",      "major", "7#11" },
        { "7alt",      "major", "7alt" },
        { "9#11",      "major", "9#11" },
        { "13b9",      "major", "13b9" },
        { "13#9",      "major", "13#9" },
        { "13#11",     "major", "13#11" },
        { "9#5",       "major", "9#5" },
        { "maj7#5",    "major", "maj7#5" },
        { "maj9#5",    "major", "maj9#5" },
        { "maj13(#5)", "major", "maj13(#5)" },
        { "maj7(#11)", "major", "maj7(#11)" },
        { "maj9(#11)", "major", "maj9(#11)" },
        { "maj13(#11)", "major", "maj13(#11)" },
    };

    return rows;
}

const std::vector<QualityFamilyChip>& qualityFamilies()
{
    // The family keys here are the same seven as in qualityFamilyOrder and match the family column
    // of the suffix rows.
    static const std::vector<QualityFamilyChip> chips {
        { "Maj", "major" }, { "Power", "5" }, { "Min", "m" }, { "Sus 2", "sus2" },
        { "Sus 4", "sus4" }, { "Aug", "aug" }, { "Dim", "dim" },
    };

    return chips;
}

const juce::StringArray& qualityFamilyOrder()
{
    static const juce::StringArray families { "major", "5", "m", "sus2", "sus4", "aug", "dim" };
    return families;
}

const juce::StringArray& extensionChips()
{
    static const juce::StringArray chips { "None", "6", "add9", "7", "maj7", "9" };
    return chips;
}

const juce::StringArray& romanNumerals()
{
    static const juce::StringArray numerals { "I", "II", "III", "IV", "V", "VI", "VII" };
    return numerals;
}

//==============================================================================
juce::String normaliseChordSuffix (const juce::String& suffix)
{
    // The engine's aliases, except that the editor names the major family "major" where the engine
    // writes no suffix at all.
    const auto canonical = canonicalQuality (suffix);
    // When a non-blank suffix has an empty canonical form, it is reported as "major"; a blank
    // suffix stays empty.
    return canonical.isEmpty() && suffix.trim().isNotEmpty() ? juce::String ("major") : canonical;
}

const ChordSuffixRow* findSuffixRow (const juce::String& suffix)
{
    const auto comparable = [] (const juce::String& text)
    {
        const auto normalised = normaliseChordSuffix (text);
        // Mapping empty to "major" makes both "" and "major" find the first row.
        return normalised.isEmpty() ? majorFamily : normalised;
    };

    const auto wanted = comparable (suffix);

    for (const auto& row : chordSuffixTable())
        if (comparable (row.suffix) == wanted)
            return &row;

    return nullptr;
}

std::vector<int> chordPitchClasses (const juce::String& suffix)
{
    const auto normalised = normaliseChordSuffix (suffix);
    // "major" goes back to the engine's empty suffix. Root 0 makes the result the intervals above
    // the chord's root.
    return chordPitchClasses (0, normalised == majorFamily ? juce::String() : normalised);
}

//==============================================================================
juce::String normaliseScaleName (const juce::String& name)
{
    static const std::map<juce::String, juce::String> longNames {
        { "Natural Minor", "Minor" },
        { "Pentatonic Minor", "Pent. Minor" },
        { "Pentatonic Major", "Pent. Major" },
        { "Harmonic Minor", "Harm. Minor" },
        { "Melodic Minor", "Melodic Min." },
        { "Lydian Dominant", "Lydian Dom." },
        { "Hungarian Minor", "Hungarian Min." },
    };

    const auto trimmed = name.trim();

    // Long names are tried first and return their short form without a table check.
    if (const auto found = longNames.find (trimmed); found != longNames.end())
        return found->second;

    // Any other name is kept only when the scale table knows it.
    if (trimmed.isNotEmpty() && findScale (trimmed) != nullptr)
        return trimmed;

    return "Major";
}

bool noteFitsKey (const juce::String& keyRoot, const juce::String& scaleName, int pitchClass)
{
    int key = 0;
    const auto* scale = resolveKey (keyRoot, scaleName, key);
    // Measuring the pitch class from the key lets it be any integer. For example, key D (2) with
    // pitch class 1 gives wrapToOctave(-1) = 11, which is looked up among the intervals.
    return scale != nullptr && scale->intervals.contains (wrapToOctave (pitchClass - key));
}

juce::String scaleDegreeQuality (const juce::Array<int>& intervals, int degree)
{
    const auto size = intervals.size();

    if (! juce::isPositiveAndBelow (degree, size))
        return skipDegreeQuality;

    const auto base = intervals[degree];

    // In a seven-note scale the triad is stacked from the scale tones two and four steps up. For
    // example, in intervals 0,2,4,5,7,9,11, degree 6 (base 11) has third wrapToOctave(2 - 11) = 3
    // and fifth wrapToOctave(5 - 11) = 6, which gives "dim".
    if (size == 7)
    {
        const auto third = wrapToOctave (intervals[(degree + 2) % 7] - base);
        const auto fifth = wrapToOctave (intervals[(degree + 4) % 7] - base);

        if (third == 4 && fifth == 7)  return {};
        if (third == 4 && fifth == 8)  return "aug";
        if (third == 3 && fifth == 7)  return "m";
        if (third == 3 && fifth == 6)  return "dim";
    }

    // Other scale sizes, and seven-note triads that match none of the four shapes, are tested
    // against every scale tone measured from the degree. The order of the tests sets the priority:
    // major, aug, m, sus4, then sus2 or 5.
    std::vector<int> fromDegree;

    for (auto interval : intervals)
        fromDegree.push_back (wrapToOctave (interval - base));

    const auto has = [&fromDegree] (int step) { return contains (fromDegree, step); };

    if (has (4) && has (7))  return {};
    if (has (4) && has (8))  return "aug";
    if (has (3) && has (7))  return "m";
    if (has (5) && has (7))  return "sus4";
    if (has (7))             return has (2) ? "sus2" : "5";

    return skipDegreeQuality;
}

juce::String romanNumeral (int degree, const juce::String& quality)
{
    // The degree is clamped to 0..6, so an out-of-range degree takes the nearest end numeral.
    auto numeral = romanNumerals()[juce::jlimit (0, 6, degree)];

    // Lower case is used for a quality starting with "m" but not "maj", or containing "dim". So
    // "m7b5" and "dim7" are lower case while "maj7" stays upper.
    if ((quality.startsWith ("m") && ! quality.startsWith ("maj")) || quality.contains ("dim"))
        numeral = numeral.toLowerCase();

    // Only the exact quality "dim" gets the suffix; "dim7" stays bare lower case.
    if (quality == "dim")
        numeral << "dim";

    return numeral;
}

std::vector<ChordChoice> diatonicChordChoices (const juce::String& keyRoot, const juce::String& scaleName, int maxCount)
{
    int key = 0;
    const auto* scale = resolveKey (keyRoot, scaleName, key);

    if (scale == nullptr)
        return {};

    std::vector<ChordChoice> choices;
    // The count bounds the degrees examined, not the choices returned, so any skipped degree
    // leaves the result shorter than maxCount.
    const auto count = juce::jmin (maxCount, scale->intervals.size());

    for (int degree = 0; degree < count; ++degree)
    {
        const auto quality = scaleDegreeQuality (scale->intervals, degree);

        if (quality == skipDegreeQuality)
            continue;

        const auto root = noteNameList()[wrapToOctave (key + scale->intervals[degree])];
        // The label joins the numeral, a space, the root and the quality, for example "ii Dm".
        choices.push_back ({ romanNumeral (degree, quality) + " " + root + quality, root, quality });
    }

    return choices;
}

bool chordFitsKey (const juce::String& keyRoot, const juce::String& scaleName,
                   const juce::String& chordRoot, const juce::String& suffix)
{
    const auto root = noteNameToPitchClass (chordRoot);

    if (root < 0)
        return false;

    const auto tones = chordPitchClasses (suffix);

    // An unknown suffix has no tones and so never fits.
    if (tones.empty())
        return false;

    int key = 0;
    const auto* scale = resolveKey (keyRoot, scaleName, key);

    if (scale == nullptr)
        return false;

    // A minor key's dominant commonly raises its third (the harmonic-minor leading tone).
    const auto dominantAllowance = normaliseScaleName (scaleName) == "Minor"
                                   && wrapToOctave (root - key) == 7
                                   && contains (tones, 4);

    return std::all_of (tones.begin(), tones.end(), [&] (int tone)
    {
        // The allowance excuses only tone 4. Every other tone must still be in the scale, so E's
        // major third G# passes in A Minor while any other tone outside the scale fails.
        return scale->intervals.contains (wrapToOctave (root + tone - key))
               || (tone == 4 && dominantAllowance);
    });
}
