/*
 * Chooses one bass note per chord inside a window below the chords. candidatesOf lists a note
 * name's MIDI notes in that window. assignBassNotes walks the events in order, carrying the
 * previous bass note and a count of its repeats from chord to chord. Plain chords go through
 * chooseBassNote, scored by motionCost, and slash chords go through chooseSlashBassNote, which
 * also weighs a target. Both choose with cheapest.
 */
#include "harmony/ChordEngine.h"
#include "harmony/NoteMath.h"

#include <climits>
#include <cstdlib>

namespace
{
    // The bass sits in a fixed window below the chords: C two octaves below the base octave's C
    // up to the A flat above the next C.
    int windowC (int octave) noexcept
    {
        // The octave is clamped so the result runs from 24 to 120; octave 3 gives 48, so the
        // window is 36..56.
        return 12 * juce::jlimit (0, 8, octave - 1) + 24;
    }

    /** The name's notes inside the window, or nothing when the name is not a note name. */
    std::optional<std::vector<int>> candidatesOf (const juce::String& name, int octave)
    {
        const auto pitchClass = ChordEngine::noteNameToPitchClass (name);

        if (! pitchClass)
            return std::nullopt;

        const auto low = ChordEngine::bassWindowLow (octave);
        const auto high = ChordEngine::bassWindowHigh (octave);
        std::vector<int> candidates;

        // Only o from -2 to 6 is tried. In a 21-note window pitch classes 0..8 can land twice and
        // 9..11 once: E at octave 3 gives 40 and 52.
        for (int o = -2; o <= 6; ++o)
        {
            const auto n = *pitchClass + 12 * o + 24;

            if (n >= low && n <= high)
                candidates.push_back (n);
        }

        NoteMath::sortAndRemoveRepeats (candidates);
        return candidates;
    }

    int motionCost (int candidate, int previous, int motion) noexcept
    {
        const auto d = std::abs (candidate - previous);

        // Balanced prices a step of up to five below plain distance. With previous 43, candidate
        // 48 (d 5) costs 13 and 36 (d 7) costs 21. Staying put costs 12, more than any move of up
        // to four (at most 10).
        if (motion == BassMotion::Balanced)
        {
            if (d == 0)  return 12;
            if (d <= 5)  return 3 * d - 2;
            if (d <= 12) return 3 * d;
            return 5 * d - 24;
        }

        // Moving makes a repeat dearer (18) and leaps cheaper: d 5 costs 9 and d 7 costs 18.
        if (motion == BassMotion::Moving)
        {
            if (d == 0)  return 18;
            if (d <= 5)  return 3 * d - 6;
            if (d <= 8)  return 3 * d - 3;
            if (d <= 12) return 3 * d;
            return 4 * d - 12;
        }

        return d == 0 ? 12 : 3 * d;
    }

    template <typename CostFunction>
    std::optional<int> cheapest (const std::vector<int>& candidates, CostFunction&& costOf)
    {
        std::optional<int> best;
        int bestCost = INT_MAX;

        for (auto c : candidates)
        {
            const auto cost = costOf (c);

            // candidatesOf yields ascending notes, so the first of equal-cost candidates is
            // already the lower one; the tie test keeps that for lists in another order.
            if (cost < bestCost || (cost == bestCost && c < *best)) // equal cost: the lower note
            {
                bestCost = cost;
                best = c;
            }
        }

        return best;
    }
}

int ChordEngine::bassWindowLow (int octave)
{
    return juce::jlimit (0, 127, windowC (octave) - 12);
}

int ChordEngine::bassWindowHigh (int octave)
{
    return juce::jlimit (0, 127, windowC (octave) + 8);
}

std::vector<int> ChordEngine::bassCandidates (const juce::String& name, int octave)
{
    // candidatesOf fails exactly when noteNameToPitchClass does, which is when noteNameToMidi
    // throws. A valid name with no note in the window returns an empty list.
    if (auto candidates = candidatesOf (name, octave))
        return std::move (*candidates);

    noteNameToMidi (name, octave); // raises the note-name error
    return {};
}

std::optional<int> nearestCandidate (const std::vector<int>& candidates, int target)
{
    return cheapest (candidates, [target] (int c) { return std::abs (c - target); });
}

std::optional<int> ChordEngine::chooseBassNote (const ChordEvent& event, int octave, int motion,
                                                std::optional<int> previous, const std::vector<int>& voicedNotes)
{
    if (! event.valid || event.root.isEmpty())
        return std::nullopt;

    const auto candidates = candidatesOf (event.root, octave);

    if (! candidates || candidates->empty())
        return std::nullopt;

    std::optional<int> chosen;

    if (previous)
    {
        if (motion == BassMotion::Strict)
            chosen = nearestCandidate (*candidates, *previous);
        else
            chosen = cheapest (*candidates, [&] (int c) { return motionCost (c, *previous, motion); });
    }
    else
    {
        // With no previous bass, aim at the root one octave below the base octave, held inside the
        // window: E at octave 3 aims at 52 and gets 52.
        const auto target = juce::jlimit (bassWindowLow (octave), bassWindowHigh (octave),
                                          *noteNameToPitchClass (event.root) + 12 * (octave - 1) + 24);
        chosen = nearestCandidate (*candidates, target);
    }

    // Doubling a chord note in the bass thickens it: step down to a free lower octave if there is one.
    if (NoteMath::contains (voicedNotes, *chosen))
    {
        // Walks down from the highest candidate, so the nearest free lower octave wins; with none,
        // the doubled note stays. Voiced {52, 55, 59} turns a chosen 52 into 40.
        for (auto it = candidates->rbegin(); it != candidates->rend(); ++it)
        {
            if (*it < *chosen && ! NoteMath::contains (voicedNotes, *it))
            {
                chosen = *it;
                break;
            }
        }
    }

    return chosen;
}

std::optional<int> chooseSlashBassNote (const std::vector<int>& candidates, int target,
                                        std::optional<int> previous, int motion, int repeatCount)
{
    if (candidates.empty())
        return std::nullopt;

    if (! previous || motion == BassMotion::Strict)
        return nearestCandidate (candidates, target);

    const auto p = *previous;

    return cheapest (candidates, [&] (int c)
    {
        const auto dT = std::abs (c - target);
        const auto dP = std::abs (c - p);
        auto e = 2 * dT;

        if (c == p)
        {
            // Each repeat of the same bass note costs more, so a long pedal eventually moves.
            e += (motion == BassMotion::Moving ? 18 : 12) * (repeatCount + 1);
        }
        else if (motion == BassMotion::Balanced)
        {
            if (dP >= 1 && dP <= 5)
                e -= 2;
            else if (dP > 12)
                e = 2 * (dP + dT) - 24;
        }
        else if (motion == BassMotion::Moving)
        {
            if (dP >= 1 && dP <= 5)
                e -= 6;
            else if (dP >= 6 && dP <= 8)
                e -= 3;
            else if (dP > 12)
                e += dP - 12;
        }

        // Balanced, target and previous 40, candidates 40 and 52: 52 scores 12 + 24 = 36 and 40
        // scores 12 x (repeatCount + 1). The pedal holds up to repeatCount 2 (a tie, kept by the
        // lower note) and moves at 3.
        return dP + e;
    });
}

void ChordEngine::assignBassNotes (std::vector<ChordEvent>& events, int octave, int motion)
{
    std::optional<int> previous;
    int repeatCount = 0;

    for (auto& event : events)
    {
        // Rests and unreadable chords leave the bass line as it was.
        if (! event.valid || event.voicedNotes.empty())
            continue;

        if (event.slashBass.isNotEmpty())
        {
            // Cleared first so that a slash bass with no candidates leaves no note, which also
            // clears previous for the next chord.
            event.bassNote.reset();
            const auto candidates = candidatesOf (event.slashBass, octave);

            if (candidates && ! candidates->empty())
            {
                std::optional<int> r;

                if (previous)
                    r = chooseSlashBassNote (*candidates, *previous, previous, motion, repeatCount);

                // Without a previous bass, aim an octave under the lowest voiced note: {48, 52,
                // 55} with slash E at octave 3 aims at 36 and gets 40.
                if (! r)
                {
                    const auto lowest = *std::min_element (event.voicedNotes.begin(), event.voicedNotes.end());
                    r = nearestCandidate (*candidates, lowest - 12);
                }

                event.bassNote = r;
            }
        }
        else
        {
            event.bassNote = chooseBassNote (event, octave, motion, previous, event.voicedNotes);
        }

        // Counts how many chords in a row kept the same bass; a change or a missing note resets it
        // to 0.
        repeatCount = (event.bassNote && previous && *event.bassNote == *previous) ? repeatCount + 1 : 0;
        previous = event.bassNote;
    }
}
