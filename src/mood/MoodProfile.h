#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

/** One candidate slash bass for a chord on a given degree of a mood. */
struct SlashBassOption
{
    int bassDegree = 0;   // scale degree of the bass, wrapped into the scale by its users
    float weight = 0.0f;  // 0 to 1, higher is liked more
};

/** One chord of a mood's closing formula, relative to the key. */
struct CadenceChord
{
    int rootOffset = 0;   // semitones above the key; may lie outside the scale
    juce::String quality; // chord-quality suffix
};

/** One of the sixteen moods: its scale, the chord vocabulary of each degree, how degrees follow each
    other, its rhythm, slash basses, closing formulas and the arrangement a generated section takes.
    A plain value, copied whole; the mood table fills it once and nobody changes it afterwards. */
struct MoodProfile
{
    juce::String name;
    juce::String description;
    juce::String scaleName;
    std::vector<int> scaleIntervals;                 // semitones above the key, ascending from 0
    std::map<int, juce::StringArray> degreeQualities; // degree -> allowed quality suffixes, in order
    juce::StringArray chordLengths;                  // typical chord lengths in bars, as decimal text
    int voicingStyle = 5;                            // VoicingStyle index
    int octaveRegister = 3;                          // 3 leaves the layer octaves as they are
    int bpmLow = 70;
    int bpmHigh = 90;
    std::vector<float> degreeWeights { 1.0f, 0.6f, 0.4f, 0.9f, 0.5f, 0.8f, 0.2f };
    std::vector<int> allowedDegrees;                 // empty means every degree
    std::vector<std::vector<int>> phraseTemplates;   // degree sequences a phrase may open with
    std::map<int, std::vector<int>> degreeTransitions; // degree -> preferred next degrees, best first
    std::map<int, std::vector<SlashBassOption>> slashBassOptions; // chord degree -> bass candidates
    int slashBassLine = 0;                           // 0 plain, 1 pedal, 2 stepwise, 3 descending
    std::vector<std::vector<CadenceChord>> signatureCadences;
};

/** The profiles of a mood table, keyed and ordered by name. */
using MoodProfileMap = std::map<juce::String, MoodProfile>;

/** Stores the sixteen moods in `profiles` under their names, replacing entries of the same name.
    Called once by each MoodTable while it is constructed; message thread. */
void buildMoodTable (MoodProfileMap& profiles);
