#pragma once

#include "harmony/PitchClasses.h"

#include <algorithm>
#include <vector>

/** Small note-list helpers shared by the harmony engine's own sources. */
namespace NoteMath
{
    inline bool contains (const std::vector<int>& notes, int note)
    {
        return std::find (notes.begin(), notes.end(), note) != notes.end();
    }

    inline void sortAndRemoveRepeats (std::vector<int>& notes)
    {
        std::sort (notes.begin(), notes.end());
        notes.erase (std::unique (notes.begin(), notes.end()), notes.end());
    }

    /** Average of a non-empty list, as a real number. */
    inline double mean (const std::vector<int>& notes)
    {
        double sum = 0.0;

        for (auto n : notes)
            sum += n;

        return sum / (double) notes.size();
    }

    /** A note letter A-G in either case; ASCII only, as chord symbols are written. */
    inline bool isNoteLetter (int c) noexcept
    {
        return (c >= 'A' && c <= 'G') || (c >= 'a' && c <= 'g');
    }

    inline bool isMidiNote (int note) noexcept     { return note >= 0 && note <= 127; }
}
