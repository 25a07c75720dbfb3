#pragma once

#include "mood/MoodTable.h"

/** A one-bar chord of a candidate progression. */
inline ChordSlot slot (int degree, int root, const char* quality, int phrase = 0)
{
    ChordSlot s;
    s.degree = degree;
    s.rootOffset = root;
    s.quality = quality;
    s.bars = 1.0f;
    s.phrase = phrase;
    return s;
}

/** A chord being edited in C major with Aurora: F maj7 before it, C maj9 after it, C then F just played. */
inline SuggestionContext auroraEditContext()
{
    SuggestionContext c;
    c.moodName = "Aurora";
    c.scaleIntervals = { 0, 2, 4, 5, 7, 9, 11 };
    c.previousRoot = 5;
    c.previousQuality = "maj7";
    c.nextRoot = 0;
    c.nextQuality = "maj9";
    c.recentDegrees = { 0, 3 };
    c.maxCount = 7;
    return c;
}
