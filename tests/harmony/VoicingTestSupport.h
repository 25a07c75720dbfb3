#pragma once

#include "harmony/ChordQualityTable.h"
#include "harmony/PitchClasses.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

/** Helpers for the voicing tests: chord notes built the way the parser builds them, and plain
    enumerations that check the searches' cuts against the public score functions. */
namespace VoicingTest
{
    /** The root note plus each interval, ascending. */
    inline std::vector<int> chordNotes (int rootNote, const std::vector<int>& intervals)
    {
        std::vector<int> notes;

        for (auto interval : intervals)
            notes.push_back (rootNote + interval);

        std::sort (notes.begin(), notes.end());
        return notes;
    }

    inline bool hasPitchClassOf (const std::vector<int>& notes, int note)
    {
        return std::any_of (notes.begin(), notes.end(), [&] (int n) { return pitchClass (n) == pitchClass (note); });
    }

    template <std::size_t numStrings>
    struct EnumeratedFingering
    {
        std::array<int, numStrings> frets {};
        int score = INT_MAX;
        int runnerUpScore = INT_MAX;   // the lowest score of every other fingering
    };

    /** Scores every combination of muted or chord-tone frets, with no cuts at all, lowest string
        decided first and muted before open before higher frets; the first strict minimum wins. */
    template <std::size_t numStrings>
    EnumeratedFingering<numStrings> enumerateFingerings (const std::array<int, numStrings>& tuning, int highestFret,
                                                         const std::vector<int>& chord,
                                                         const std::function<int (const std::array<int, numStrings>&)>& score)
    {
        std::array<std::vector<int>, numStrings> options;

        for (std::size_t s = 0; s < numStrings; ++s)
        {
            options[s].push_back (-1);

            for (int fret = 0; fret <= highestFret; ++fret)
                if (hasPitchClassOf (chord, tuning[s] + fret))
                    options[s].push_back (fret);
        }

        EnumeratedFingering<numStrings> result;
        std::array<std::size_t, numStrings> index {};

        for (;;)
        {
            std::array<int, numStrings> frets {};

            for (std::size_t s = 0; s < numStrings; ++s)
                frets[s] = options[s][index[s]];

            const auto value = score (frets);

            if (value < result.score)
            {
                result.runnerUpScore = result.score;
                result.score = value;
                result.frets = frets;
            }
            else if (value < result.runnerUpScore)
            {
                result.runnerUpScore = value;
            }

            // Odometer: the highest string turns fastest, so lower strings are decided first.
            auto s = (int) numStrings - 1;

            while (s >= 0 && ++index[(std::size_t) s] == options[(std::size_t) s].size())
                index[(std::size_t) s--] = 0;

            if (s < 0)
                return result;
        }
    }

    /** The sounding notes of a fingering, ascending. */
    template <std::size_t numStrings>
    std::vector<int> soundingNotes (const std::array<int, numStrings>& frets, const std::array<int, numStrings>& tuning)
    {
        std::vector<int> notes;

        for (std::size_t s = 0; s < numStrings; ++s)
            if (frets[s] >= 0)
                notes.push_back (tuning[s] + frets[s]);

        std::sort (notes.begin(), notes.end());
        return notes;
    }

    /** Scores every subset of up to five candidates that respects the repeat limits, and keeps
        the lowest score; among equals the subset that comes first in lexicographic order, which
        puts a set before the sets that extend it and lower notes first. */
    inline std::vector<int> enumerateSubsets (const std::vector<int>& candidates, int rootPitchClass, int rootRepeats,
                                              const std::function<int (const std::vector<int>&)>& score,
                                              int* bestScore)
    {
        std::vector<int> best;
        *bestScore = INT_MAX;
        const auto n = (int) candidates.size();

        for (unsigned mask = 1; mask < (1u << n); ++mask)
        {
            if (std::bitset<32> (mask).count() > 5)
                continue;

            std::vector<int> notes;
            std::array<int, 12> repeats {};
            auto admissible = true;

            for (int i = 0; i < n; ++i)
            {
                if ((mask & (1u << i)) == 0)
                    continue;

                const auto pc = pitchClass (candidates[(std::size_t) i]);
                admissible = admissible && ++repeats[(std::size_t) pc] <= (pc == rootPitchClass ? rootRepeats : 1);
                notes.push_back (candidates[(std::size_t) i]);
            }

            if (! admissible)
                continue;

            const auto value = score (notes);

            if (value < *bestScore || (value == *bestScore && value != INT_MAX && notes < best))
            {
                *bestScore = value;
                best = notes;
            }
        }

        return best;
    }

    /** Every note from low to high whose pitch class is in the set. */
    inline std::vector<int> notesInRange (int low, int high, const std::vector<int>& pitchClasses)
    {
        std::vector<int> notes;

        for (int note = low; note <= high; ++note)
            if (std::find (pitchClasses.begin(), pitchClasses.end(), pitchClass (note)) != pitchClasses.end())
                notes.push_back (note);

        return notes;
    }

    /** One chord of the invariant sweep. */
    struct SweepChord
    {
        std::string name;
        std::vector<int> notes;
        int rootPitchClass;
        const std::vector<int>* previous;
        int windowBase;   // the C at or below the root note
    };

    /** Calls check for every distinct interval list of the quality table on several roots, at
        octaves 0, 3 and 8, once without and once after a previous voicing near the chord. */
    inline void forEveryTableChord (const std::function<void (const SweepChord&)>& check)
    {
        std::set<std::vector<int>> lists;

        for (const auto& entry : chordQualityTable())
            lists.insert (entry.second);

        for (const auto& intervals : lists)
        {
            for (int root : { 0, 4, 9, 11 })
            {
                for (int octave : { 0, 3, 8 })
                {
                    const auto rootNote = root + 12 * octave + 24;
                    const auto notes = chordNotes (rootNote, intervals);
                    const std::vector<int> previous = chordNotes (12 * octave + 31, { 0, 4, 7, 12 });
                    auto name = "root " + std::to_string (root) + " octave " + std::to_string (octave) + " intervals";

                    for (auto interval : intervals)
                        name += " " + std::to_string (interval);

                    check ({ name, notes, root, nullptr, 12 * (rootNote / 12) });
                    check ({ name + " after a previous voicing", notes, root, &previous, 12 * (rootNote / 12) });
                }
            }
        }
    }
}
