#pragma once

#include "mood/MoodTable.h"

/** A chromatic-mediant chord that may follow a given chord. */
struct MediantCandidate
{
    int rootOffset = 0;    // semitones above the key, 0 to 11
    juce::String quality;
    float weight = 0.0f;
};

/** A triad as neo-Riemannian transformations see it. */
struct NeoRiemannianTriad
{
    int root = 0;          // 0 to 11
    bool minor = false;
};

/** One bass note a slot could take, with what it costs the bass line. */
struct BassChoice
{
    int pitchClass = 0;    // absolute (C = 0), not relative to the key
    float cost = 0.0f;
};

/** The dominant-type quality suffixes a fifth-of-fifth or tritone chord may take. */
const juce::StringArray& dominantQualities();

/** Applies one transformation letter: "L", "P" or "R"; any other letter leaves the triad alone. */
NeoRiemannianTriad neoRiemannianStep (NeoRiemannianTriad triad, juce::juce_wchar letter);

/** The mood's quality for a mediant triad that shares most with the chord before, or a plain seventh. */
juce::String mediantQuality (const MoodProfile& profile, int root, bool minor,
                             const std::vector<int>& previousPitchClasses);

/** The chromatic mediants of a chord along the paths LP, PL, RP, PR and PLP, weighted by how far
    they reach outside the mood's scale. */
std::vector<MediantCandidate> mediantCandidates (const MoodProfile& profile, int previousRootOffset,
                                                 const juce::String& previousQuality);

/** Adds a bass choice, or lowers the cost of the same pitch class already offered. */
void addBassChoice (std::vector<BassChoice>& choices, int note, float cost);

/** The basses a slot may take before random jitter: its root first, then the mood's slash basses,
    the third, a seventh on descending lines and the tonic pedal on pedal lines. */
std::vector<BassChoice> bassChoicesForSlot (const ChordSlot& slot, const MoodProfile& profile,
                                            int keyPitchClass, bool first);

/** What moving the bass between two pitch classes costs in a bass-line kind (0 plain, 1 pedal,
    2 stepwise, 3 descending; other kinds price as stepwise). Negative is a reward. */
float bassMotionCost (int from, int to, int bassLineKind);

/** The free slot (neither used nor fixed, 1 <= i < size) within [from, to] nearest to centre; ties
    go to the lower index; -1 when none. */
int nearestFreeSlot (const std::vector<ChordSlot>& slots, const std::vector<bool>& used,
                     double centre, int from, int to);

/** The slot a harmonic option of `kind` (1 fifth of fifth, 2 tritone, 3 mediant) goes to; -1 when none. */
int chooseOptionSlot (const std::vector<ChordSlot>& slots, const std::vector<bool>& used, int kind);

/** Gives a generated section the mood's bass motion, arrangement flags and layer octaves; any name
    outside the sixteen gets only the common settings. */
void applyMoodFeel (const juce::String& moodName, SectionMode::SectionData& section);
