#pragma once

#include <vector>

/** Pitch class (0..11, C = 0) of a MIDI note; notes below 0 wrap the same way.
    Pure: any thread. */
int pitchClass (int note) noexcept;

/** The interval of pitch class a above pitch class b, 0..11. Pure: any thread. */
int intervalBetween (int a, int b) noexcept;

/** The pitch classes of the notes without repeats, in order of first appearance, so for a chord's
    notes the root's pitch class comes first. Pure: any thread. */
std::vector<int> uniquePitchClasses (const std::vector<int>& notes);

/** The smallest distance in semitones from note to a note of the list, at most 128;
    0 for an empty list. Pure: any thread. */
int nearestDistance (const std::vector<int>& list, int note) noexcept;
