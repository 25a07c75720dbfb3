#pragma once

#include "harmony/ChordEngine.h"
#include "harmony/ChordEvent.h"
#include "mood/ChordSuggestions.h"
#include "mood/MoodProfile.h"
#include "processor/model/SongModel.h"

#include <cstdint>
#include <random>

/** The generator's four switches. The first three colour only the chosen progression; slash
    chords are given to every candidate while it is built. */
struct HarmonicOptions
{
    bool fifthOfFifth = false;
    bool tritoneSub = false;
    bool chromaticMediant = false;
    bool slashChords = false;
};

/** One chord of a candidate progression while it is being generated. */
struct ChordSlot
{
    int degree = 0;            // index into the scale; -1 for a replaced or out-of-scale chord
    int rootOffset = 0;        // semitones above the key, 0 to 11
    float bars = 0.0f;
    int phrase = 0;
    bool fixed = false;        // root and quality come from a closing formula
    juce::String quality;      // empty is the major triad
    juce::String slashBass;    // note name; empty when the bass is the root
    int bassOffset = -1;       // semitones above the key; -1 when the bass is the root
    HarmonicMarker marker = HarmonicMarker::None;
};

/** The mood generator's engine object: the sixteen moods, one random generator and a memory of
    the last progressions generated per mood.

    Each owner (a mood generator dialog, a chord edit popover) builds its own and keeps it on the
    message thread; it has no lock and is never shared or copied. Every random decision draws from
    `random`, so a table built with a seed repeats its answers exactly.
*/
class MoodTable
{
public:
    /** Seeds the generator from the system's random device, so every table answers differently. */
    MoodTable();

    /** Seeds the generator with `seed` and never reads the random device: for repeatable output. */
    explicit MoodTable (std::uint32_t seed);

    ~MoodTable();

    /** The sixteen moods by name; read-only after construction. */
    MoodProfileMap profiles;

    /** Every random draw of the generator comes from here. */
    std::mt19937 random;

    /** Per profile name, the degree keys of the last (at most six) generated progressions, oldest first. */
    std::map<juce::String, std::vector<std::vector<int>>> history;

    //==============================================================================
    /** A complete section for a mood, key and bar count: generated progression, the mood's scale,
        voicing, arrangement, octaves and tempo range. An unknown mood is generated as "Space" but
        keeps its name. Never fails. */
    SectionMode::SectionData generateMoodSection (const juce::String& moodName, const juce::String& keyName,
                                                  int bars, HarmonicOptions options);

    /** Only the progression text of a generated section; records it in the mood's history.
        Empty for bars <= 0. */
    juce::String generateProgressionText (const juce::String& moodName, const juce::String& keyName,
                                          int bars, HarmonicOptions options);

    /** Ranked chords for one position of a progression, plus up to two colour chords.
        Draws nothing and changes nothing, so equal contexts get equal answers. */
    std::vector<ChordSuggestion> suggestChords (const SuggestionContext& context) const;

    /** The mood's one-line description; empty for a name that is not a mood (exact match). */
    juce::String getDescription (const juce::String& moodName) const;

    /** The bar count of the Bars menu that suits the mood's chord lengths; 16 for an unknown name. */
    int suggestedBars (const juce::String& moodName) const;

    //==============================================================================
    // Random draws

    /** A float in [0, 1) in steps of 2^-24 from the top 24 bits of one output. */
    float unitDraw();

    /** An index picked with probability proportional to its weight; -1 without a draw when the
        list is empty or its sum is not above 0. */
    int weightedIndex (const std::vector<float>& weights);

    /** An unbiased index in [0, count) by rejection on the 32-bit output, the same on every
        standard library; 0 without a draw when count < 1. */
    int uniformIndex (int count);

    //==============================================================================
    // Generator steps, public so each can be exercised alone

    /** One candidate progression: rhythm, degrees, qualities, maybe a closing formula and slash basses. */
    std::vector<ChordSlot> buildCandidate (const MoodProfile& profile, float bars, int keyPitchClass,
                                           HarmonicOptions options);

    /** Phrases of chord lengths in bars that fill `bars`. */
    std::vector<std::vector<float>> buildRhythm (const MoodProfile& profile, float bars);

    /** A length split into chords whose lengths suit the mood's statistics. */
    std::vector<float> subdivideDuration (float length, float mean, float minimum, float maximum);

    /** One degree per chord for phrases of the given chord counts; every phrase opens on the tonic. */
    std::vector<int> chooseDegreeSequence (const MoodProfile& profile, const std::vector<int>& chordCounts);

    /** The degree after `previous`; closing type 1 closes a phrase, 2 the progression, 0 neither. */
    int chooseNextDegree (const MoodProfile& profile, const std::vector<int>& usable, int previous,
                          const std::vector<int>& sequence, int closingType);

    /** Gives every slot a quality of its degree, favouring shared tones with the chord before. */
    void assignQualities (std::vector<ChordSlot>& slots, const MoodProfile& profile);

    /** Sometimes ends the last phrase with one of the mood's closing formulas. */
    void insertSignatureCadence (std::vector<ChordSlot>& slots, const MoodProfile& profile);

    /** Chooses the cheapest bass line of roots, inversions and pedals for the whole progression. */
    void assignSlashBasses (std::vector<ChordSlot>& slots, const MoodProfile& profile, int keyPitchClass);

    /** Puts the fifth-of-fifth, tritone and chromatic-mediant chords the options ask for into one slot each. */
    void applyHarmonicOptions (std::vector<ChordSlot>& slots, const MoodProfile& profile, HarmonicOptions options);

    /** One of the mood's dominant qualities, "7" when it has none. */
    juce::String pickDominantQuality (const MoodProfile& profile);

private:
    const MoodProfile* generatorProfileFor (const juce::String& moodName) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MoodTable)
};

//==============================================================================
// Degree and chord-tone operations shared by the generator, the score and the suggestions

/** The degrees the generator may place: the valid allowed degrees once each, or every degree. */
std::vector<int> usableDegrees (const MoodProfile& profile);

/** How much the mood likes degree `to` after degree `from` (1 for its first choice, 0.06 for one it doesn't list). */
float transitionWeight (const MoodProfile& profile, int from, int to);

/** The share of a's entries found in b, over the smaller size; 0 when either is empty. */
float commonToneRatio (const std::vector<int>& a, const std::vector<int>& b);

/** The interval of a degree wrapped into the scale (negative degrees too); 0 for an empty scale. */
int scaleIntervalAt (const MoodProfile& profile, int degree);

/** The degree whose interval is `interval`, or -1 when the scale doesn't hold it. */
int degreeOfInterval (const std::vector<int>& scaleIntervals, int interval);

/** The keys progressions are compared by: the degree, or 100 + root for a closing-formula chord. */
std::vector<int> degreeKeys (const std::vector<ChordSlot>& slots);
