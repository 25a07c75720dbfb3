#pragma once

#include "harmony/PitchClasses.h"

#include <bitset>
#include <climits>
#include <utility>
#include <vector>

/** Small pieces shared by the instrument voicing searches. They work on bit masks and caller-owned
    fixed arrays, so a search allocates nothing while it enumerates. Harmony-internal. */
namespace VoicingSearchSupport
{
    /** The score of a voicing that a search must never choose. */
    constexpr int rejected = INT_MAX;

    /** Bit k stands for the interval k semitones above the root (or for pitch class k). */
    constexpr unsigned bit (int k) noexcept { return 1u << k; }

    constexpr unsigned thirds = bit (3) | bit (4);
    constexpr unsigned sevenths = bit (10) | bit (11);
    constexpr unsigned alteredFifths = bit (6) | bit (8);
    constexpr unsigned perfectFifth = bit (7);
    constexpr unsigned anyFifth = alteredFifths | perfectFifth;

    inline int countBits (unsigned mask) noexcept
    {
        return (int) std::bitset<32> (mask).count();
    }

    inline int intervalOf (int note, int rootPitchClass) noexcept
    {
        return intervalBetween (pitchClass (note), rootPitchClass);
    }

    /** One bit per interval above the root that some note has. */
    inline unsigned intervalMask (const std::vector<int>& notes, int rootPitchClass) noexcept
    {
        unsigned mask = 0;

        for (auto note : notes)
            mask |= bit (intervalOf (note, rootPitchClass));

        return mask;
    }

    /** Rotates a mask of intervals above the root into a mask of pitch classes. */
    inline unsigned pitchClassesOfIntervals (unsigned intervals, int rootPitchClass) noexcept
    {
        unsigned mask = 0;

        for (int k = 0; k < 12; ++k)
            if ((intervals & bit (k)) != 0)
                mask |= bit ((rootPitchClass + k) % 12);

        return mask;
    }

    /** A double made an int by dropping its fraction, the way the scores round their mean terms. */
    inline int truncated (double value) noexcept
    {
        return static_cast<int> (value);
    }

    inline double meanOf (const int* notes, int count) noexcept
    {
        long long sum = 0;

        for (int i = 0; i < count; ++i)
            sum += notes[i];

        return static_cast<double> (sum) / count;
    }

    /** Sorts a short fixed array in place (at most a handful of notes). */
    inline void sortNotes (int* notes, int count) noexcept
    {
        for (int i = 1; i < count; ++i)
            for (int j = i; j > 0 && notes[j - 1] > notes[j]; --j)
                std::swap (notes[j - 1], notes[j]);
    }

    /** The chord's tones as intervals above its root, as every score reads them. */
    struct ChordTones
    {
        ChordTones (const std::vector<int>& chordNotes, int rootPitchClassIn) noexcept
            : rootPitchClass (pitchClass (rootPitchClassIn)),
              intervals (intervalMask (chordNotes, rootPitchClass)),
              count (countBits (intervals))
        {
            pitchClasses = pitchClassesOfIntervals (intervals, rootPitchClass);
        }

        bool has (unsigned wanted) const noexcept { return (intervals & wanted) != 0; }

        int rootPitchClass;
        unsigned intervals;     // intervals above the root that the chord has
        int count;              // distinct pitch classes of the chord
        unsigned pitchClasses = 0;
    };

    /** The previous chord's voicing as the scores read it; null and empty both mean none. */
    struct PreviousVoicing
    {
        explicit PreviousVoicing (const std::vector<int>* previous) noexcept
            : notes (previous != nullptr && ! previous->empty() ? previous : nullptr)
        {
            if (notes == nullptr)
                return;

            first = notes->front();
            last = notes->back();
            mean = meanOf (notes->data(), static_cast<int> (notes->size()));

            for (auto note : *notes)
                pitchClasses |= bit (pitchClass (note));
        }

        bool exists() const noexcept { return notes != nullptr; }

        /** The sum of nearestDistance over the given notes. */
        int nearestDistanceSum (const int* voicing, int count) const noexcept
        {
            int sum = 0;

            for (int i = 0; i < count; ++i)
                sum += nearestDistance (*notes, voicing[i]);

            return sum;
        }

        const std::vector<int>* notes;
        int first = 0, last = 0;
        double mean = 0.0;
        unsigned pitchClasses = 0;
    };
}
