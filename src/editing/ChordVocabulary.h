#pragma once

#include "harmony/NoteNames.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The fixed chord vocabulary the editing views share: suffix rows, quality families, sharp note
    names, scale-degree triads, roman numerals and key-fit tests.

    Every function is pure: it reads its arguments, the tables below, the scale table and the
    chord-quality table, keeps no state and never throws. The tables are built on first use
    (thread-safe) and read-only afterwards; the editor calls all of this on the message thread. */

/** One chord suffix with the quality family it belongs to and the colour it adds ("None" for the
    bare family). */
struct ChordSuffixRow
{
    juce::String suffix;
    juce::String family;
    juce::String extension;
};

/** A quality chip: its label and the family it selects. */
struct QualityFamilyChip
{
    juce::String label;
    juce::String family;
};

/** A diatonic chord as a menu entry ("ii Dm"), with its root note name and quality suffix. */
struct ChordChoice
{
    juce::String label;
    juce::String root;
    juce::String quality;
};

/** What scaleDegreeQuality gives for a degree that has no usable triad. */
inline constexpr const char* skipDegreeQuality = "__skip__";

/** The 55 suffix rows in menu order; every suffix is unique. Menus and extension lists follow the order. */
const std::vector<ChordSuffixRow>& chordSuffixTable();

/** The seven quality chips ("Maj" ... "Dim"). */
const std::vector<QualityFamilyChip>& qualityFamilies();

/** The seven families in the order the quality choice list offers them. */
const juce::StringArray& qualityFamilyOrder();

/** The extensions that have chips of their own; the others are reached through "More". */
const juce::StringArray& extensionChips();

/** The roman numerals of the seven degrees, upper case. */
const juce::StringArray& romanNumerals();

/** A suffix trimmed, with an editor alias replaced by its canonical spelling (exact, case-sensitive).
    The major family's canonical name is "major"; a chord text itself never carries it. */
juce::String normaliseChordSuffix (const juce::String& suffix);

/** The first row whose suffix normalises to the same text as the argument (empty counts as "major"),
    or nullptr. Points into chordSuffixTable. */
const ChordSuffixRow* findSuffixRow (const juce::String& suffix);

/** The pitch classes of a quality above its root, each once in order of first appearance;
    empty for an unknown suffix. */
std::vector<int> chordPitchClasses (const juce::String& suffix);

/** A scale name as the scale table spells it: long names and aliases map to the table's short
    forms, a table name stays, empty or anything else gives "Major". */
juce::String normaliseScaleName (const juce::String& name);

/** True when the pitch class belongs to the key's scale; false for an invalid key root. */
bool noteFitsKey (const juce::String& keyRoot, const juce::String& scaleName, int pitchClass);

/** The triad quality of a degree of a scale: "" (major), "m", "dim", "aug", "sus2", "5", "sus4",
    or skipDegreeQuality when the degree has no usable triad (also for a degree outside the scale). */
juce::String scaleDegreeQuality (const juce::Array<int>& intervals, int degree);

/** The degree's roman numeral (clamped to I..VII), lower case for minor and diminished qualities,
    with "dim" appended for a plain diminished triad. */
juce::String romanNumeral (int degree, const juce::String& quality);

/** The key's diatonic triads, degree by degree up to maxCount, leaving out degrees without a triad;
    empty for an invalid key root. */
std::vector<ChordChoice> diatonicChordChoices (const juce::String& keyRoot, const juce::String& scaleName, int maxCount);

/** True when every tone of the chord lies in the key's scale; in a minor key the dominant may keep
    its major third. False for an invalid root, key root or suffix. */
bool chordFitsKey (const juce::String& keyRoot, const juce::String& scaleName,
                   const juce::String& chordRoot, const juce::String& suffix);
