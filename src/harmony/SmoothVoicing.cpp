/*
 * Picks a voicing for a chord's MIDI notes, either near a target register or close to the previous
 * chord. centerVoicing shifts the sorted chord by whole octaves toward a target pitch.
 * smoothVoicing takes every inversion from inversionCandidates, tries each at three octave offsets
 * near the previous chord's mean, and keeps the one voiceLeadingCost scores lowest.
 */
#include "harmony/ChordEngine.h"
#include "harmony/NoteMath.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{
    // Halves round away from zero (std::round), unlike juce::roundToInt.
    int roundedOctaves (double semitones)
    {
        return (int) std::round (semitones / 12.0);
    }

    std::vector<int> sorted (std::vector<int> notes)
    {
        std::sort (notes.begin(), notes.end());
        return notes;
    }
}

std::vector<int> ChordEngine::centerVoicing (std::vector<int> notes, int octave)
{
    std::sort (notes.begin(), notes.end());

    if (notes.empty())
        return notes;

    // The target is 12*octave+24. For {60,64,67} with octave 2 the mean is 63.67 and the target
    // 48, so d is 15.67.
    const auto d = NoteMath::mean (notes) - (double) (12 * octave + 24);

    if (std::abs (d) <= 6.0)
        return notes;

    // For d = 15.67, 15.67/12 rounds to 1, so every note moves down 12, giving {48,52,55}.
    const auto shift = 12 * roundedOctaves (d);

    // If the shift would push any note outside MIDI 0..127, the sorted chord is returned unmoved.
    if (notes.front() - shift < 0 || notes.back() - shift > 127)
        return notes;

    for (auto& n : notes)
        n -= shift;

    return notes;
}

std::vector<std::vector<int>> ChordEngine::inversionCandidates (const std::vector<int>& notes)
{
    if (notes.size() < 2)
        return { notes };

    std::vector<std::vector<int>> result;
    auto current = notes;

    // Each round records the sorted voicing, then raises its lowest note an octave. {60,64,67}
    // yields {60,64,67}, {64,67,72} and {67,72,76}, one voicing per note.
    for (size_t round = 0; round < notes.size(); ++round)
    {
        std::sort (current.begin(), current.end());
        result.push_back (current);

        if (round + 1 < notes.size())
            current.front() += 12;
    }

    return result;
}

int ChordEngine::voiceLeadingCost (const std::vector<int>& previous, const std::vector<int>& candidate)
{
    const auto a = sorted (previous);
    const auto b = sorted (candidate);
    const auto m = std::min (a.size(), b.size());
    const auto M = std::max (a.size(), b.size());
    int cost = 0;

    if (m == 0)
    {
        cost = 10 * (int) M;
    }
    else
    {
        for (size_t i = 0; i < m; ++i)
        {
            const auto d = std::abs (a[i] - b[i]);
            // Motion up to 5 semitones costs its size, and beyond that the slope is 7, joined at
            // d=5. So d=7 costs 19, and leaps of 10 or more add 10 per semitone past 9.
            cost += d <= 5 ? d : 7 * d - 30;

            if (d >= 10)
                cost += 10 * (d - 9);
        }

        cost += 10 * (int) (M - m);

        const auto bassMove = std::abs (a[0] - b[0]);
        const auto topMove = std::abs (a[m - 1] - b[m - 1]);
        // Top motion counts double, and bass motion over 7 has slope 6, joined at 7 (42-35=7).
        cost += bassMove <= 7 ? 2 * topMove + bassMove : 2 * topMove + 6 * bassMove - 35;

        if (topMove >= 5)
            cost += 9 * topMove - 36;
    }

    // A semitone gap whose lower note is at or below 47 adds 15. A gap over 14 adds 4 per semitone
    // past 14.
    for (size_t i = 0; i + 1 < b.size(); ++i)
    {
        const auto gap = b[i + 1] - b[i];

        if (gap == 1 && b[i] <= 47)
            cost += 15; // semitone clusters muddy the bass register
        else if (gap > 14)
            cost += 4 * gap - 56;
    }

    if (! b.empty())
    {
        const auto centre = NoteMath::mean (b);

        for (auto n : b)
        {
            const auto distance = std::abs ((double) n - centre);

            // Each note more than 18 semitones from the candidate's own mean costs 120, and more
            // than 12 costs 50.
            if (distance > 18.0)
                cost += 120;
            else if (distance > 12.0)
                cost += 50;
        }
    }

    return cost;
}

std::vector<int> ChordEngine::smoothVoicing (const std::vector<int>& chordNotes, const std::vector<int>& previous)
{
    if (previous.empty() || chordNotes.empty())
        return sorted (chordNotes);

    const auto prev = sorted (previous);
    const auto meanPrevious = NoteMath::mean (prev);

    std::vector<int> best;
    int bestCost = INT_MAX;

    for (const auto& inversion : inversionCandidates (sorted (chordNotes)))
    {
        // This is the whole-octave shift that brings the inversion's mean nearest the previous
        // mean; one octave either side is also tried.
        const auto base = roundedOctaves (meanPrevious - NoteMath::mean (inversion));

        for (int s = base - 1; s <= base + 1; ++s)
        {
            auto candidate = inversion;

            for (auto& n : candidate)
                n += 12 * s;

            const auto cost = voiceLeadingCost (prev, candidate);

            if (cost < bestCost) // strictly lower: the first candidate tried wins a tie
            {
                bestCost = cost;
                best = std::move (candidate);
            }
        }
    }

    return best;
}
