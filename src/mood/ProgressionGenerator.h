#pragma once

#include "mood/MoodTable.h"

/** A scored candidate progression of one generation. */
struct ScoredCandidate
{
    float score = 0.0f;
    std::vector<ChordSlot> slots;
};

/** Splits a length into two or three musically even parts: thirds when a whole length is three
    times a power of two, a power of two plus the rest for odd whole lengths, else halves. */
std::vector<float> splitDuration (float length);

/** The pitch class of a key name ("C" to "B", "#" or "b" allowed, trimmed); 0 for anything else. */
int keyPitchClassOf (const juce::String& keyName);

/** A chord length in bars as progression text: whole numbers plain, otherwise at most two decimals. */
juce::String lengthText (float bars);

/** The progression text of slots in a key: one "root quality [/bass] [marker] :length" token each. */
juce::String slotsToProgressionText (const std::vector<ChordSlot>& slots, int keyPitchClass);
