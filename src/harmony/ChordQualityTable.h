#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

/** Quality suffix -> semitone intervals above the root, in the order the chord is written
    (added and altered tones after the tones they join; not sorted).

    Keys are matched exactly: case-sensitive, no trimming. The map is ordered by the keys'
    text only because std::map needs an order; nothing relies on walking it.
*/
using ChordQualityMap = std::map<juce::String, std::vector<int>>;

/** The one chord-quality table of the process.

    Built on first use (thread-safe), read-only afterwards, so any thread may read it
    without a lock.
*/
const ChordQualityMap& chordQualityTable();

/** The stored intervals of a quality suffix, or nullptr when the suffix is not a key.
    Exact lookup, no trimming, no default for the empty suffix. Any thread.
*/
const std::vector<int>* findChordQuality (const juce::String& suffix);
