#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Why a suggested chord fits its position; the editor turns it into a button text. */
enum class SuggestionRole : int
{
    None = 0,
    Tonic = 1,             // the tonic degree, when no stronger role applies
    ResolvesHome = 2,      // pulls strongly into a following tonic chord
    LeadsToNext = 3,       // pulls strongly into the next chord
    FollowsPrevious = 4,   // follows strongly from the previous chord
    SharedTones = 5,       // shares two or more tones with a neighbour on another degree
    ChromaticMediant = 6,  // the inserted chromatic-mediant chord
    SignatureCadence = 7   // the inserted signature-cadence chord
};

/** What the caller knows about the position being edited. Roots are semitones above the key. */
struct SuggestionContext
{
    juce::String moodName;
    std::vector<int> scaleIntervals;
    int previousRoot = -1;            // -1 when there is no chord before the position
    juce::String previousQuality;
    int nextRoot = -1;                // -1 when there is no chord after the position
    juce::String nextQuality;
    std::vector<int> recentDegrees;   // oldest first; only the last two are read
    int maxCount = 0;                 // ranked entries to keep
};

/** One suggested chord. */
struct ChordSuggestion
{
    int degree = -1;                  // -1 when the root lies outside the scale
    int rootOffset = 0;
    juce::String quality;
    SuggestionRole role = SuggestionRole::None;
    int sharedTones = 0;              // tones shared with the neighbour that shares more
    bool sharesMoreWithNext = false;
    float score = 0.0f;               // 0 for the inserted colour chords
};
