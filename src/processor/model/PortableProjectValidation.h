#pragma once

#include "processor/model/SongModel.h"

#include <juce_core/juce_core.h>

/** The structural checks a portable project document must pass before its sections are read: known
    keys only, exact JSON types, bounded sizes, valid names and keys. Returns an empty String when they
    pass, else the first problem. The reader adds the progression checks (validatePortableProject).
    Plain function on its arguments; any thread. */
juce::String validatePortableProjectFields (const juce::var& json);

/** The checks of one section's arrangement object. */
juce::String validateArrangement (const juce::var& arrangement);

/** Empty when the section's progression is empty or parses into valid timing with the given default
    duration, else the message (unreadable tokens, a chord shorter than 1/16 bar, or a total that is not
    a whole number of bars). */
juce::String validateProgression (const SectionMode::SectionData& section, const juce::String& defaultDuration);

/** The largest progression a section may hold, in UTF-8 bytes and in chords. */
constexpr int maxProgressionBytes = 16384;
constexpr int maxProgressionTokens = 256;

/** Empty when a section's progression keeps to those limits, else the message naming the section. */
juce::String checkProgressionLimits (const juce::String& sectionName, const juce::String& progression);

/** True for a JSON number written without fraction or exponent (32 or 64 bits): 3.0 is no integer. */
bool isJsonInteger (const juce::var& value) noexcept;
