#pragma once

#include "harmony/NoteNames.h"
#include "mood/MoodProfile.h"

/** The Mood menu in order; "---" marks a separator. */
juce::StringArray moodMenuItems();

/** The dialog's tip about what slash chords do for a mood; a general tip for any other name. */
juce::String slashChordTip (const juce::String& moodName);

/** A profile for a scale no mood uses: weights, seventh chords and root motions derived from the
    intervals alone, with major- or minor-key closing formulas. */
MoodProfile makeGenericProfile (const std::vector<int>& scaleIntervals);

/** How well a root moves by this many semitones (taken modulo 12); fourths and fifths up score best. */
float rootMotionWeight (int interval);

/** The diatonic seventh chord on a degree of a seven-note scale; empty for other scales or shapes. */
juce::String seventhQuality (const std::vector<int>& scaleIntervals, int degree);

