/*
 * Scores a candidate chord loop as one number, higher being better. It adds weighted terms for
 * transition likelihoods, shared-tone balance, degree variety, a pull toward degree 0, and voice
 * and bass motion. It subtracts penalties for repeated chords, matching phrase endings and
 * likeness to earlier progressions. Every neighbour test wraps from the last slot back to the
 * first, so a loop of n slots has n transitions. voiceLeadingDistance feeds motionScore, which
 * feeds scoreCandidate, and all three only read their inputs.
 */
#include "mood/CandidateScore.h"

#include "harmony/PitchClasses.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

// Both voicings are taken by value, so sorting here leaves the caller's vectors untouched. Sorted
// order pairs lowest with lowest: {64,60,67} against {59,62,67} pairs 60-59, 64-62 and 67-67, for
// a total of 3.
int voiceLeadingDistance (std::vector<int> a, std::vector<int> b)
{
    std::sort (a.begin(), a.end());
    std::sort (b.begin(), b.end());

    if (a.size() == b.size())
    {
        int sum = 0;
        for (size_t i = 0; i < a.size(); ++i)
            sum += std::abs (a[i] - b[i]);
        return sum;
    }

    const auto& shorter = a.size() < b.size() ? a : b;
    const auto& longer = a.size() < b.size() ? b : a;

    // Each voice present in only one voicing costs 2, so three notes against four start at 2
    // before the nearest-distance terms are added.
    auto sum = 2 * static_cast<int> (longer.size() - shorter.size());

    for (auto note : shorter)
        sum += nearestDistance (longer, note);

    return sum;
}

float motionScore (const std::vector<ChordEvent>& events, const std::vector<ChordSlot>& slots, int bassLineKind)
{
    const auto n = events.size();

    if (n < 2 || n != slots.size())
        return 0.0f;

    int voiceLeadingSum = 0, sizeSum = 0, smoothTops = 0, topLeaps = 0, heldBasses = 0, bassSteps = 0;

    // A slot's bass is its slash-bass offset when that is 0 or more, and otherwise its root
    // offset.
    const auto bassOf = [] (const ChordSlot& slot) { return slot.bassOffset >= 0 ? slot.bassOffset : slot.rootOffset; };

    for (size_t j = 0; j < n; ++j)
    {
        // k wraps to 0 on the last slot, so the move from the last chord back to the first is
        // counted too.
        const auto k = (j + 1) % n;
        const auto& from = events[j].voicedNotes;
        const auto& to = events[k].voicedNotes;

        // An empty voicing skips the voice terms, but the bass move below is still counted for
        // that transition.
        if (! from.empty() && ! to.empty())
        {
            voiceLeadingSum += voiceLeadingDistance (from, to);
            sizeSum += static_cast<int> (std::min (from.size(), to.size()));

            const auto topDistance = std::abs (*std::max_element (from.begin(), from.end())
                                               - *std::max_element (to.begin(), to.end()));
            // Top-voice moves of 3 or 4 semitones count as neither smooth nor leaps.
            if (topDistance <= 2)
                ++smoothTops;
            else if (topDistance >= 5)
                ++topLeaps;
        }

        const auto move = pitchClass (bassOf (slots[k]) - bassOf (slots[j]));

        // A move value of 10 or 11 is a downward step, so steps in both directions count.
        if (move == 0)
            ++heldBasses;
        else if (move == 1 || move == 2 || move == 10 || move == 11)
            ++bassSteps;
    }

    const auto count = static_cast<float> (n);
    // The first top leap is free and each further one costs 0.4. Example: 4 chords with 3 smooth
    // tops, 1 leap and 12 semitones over 12 voices give 0.8*0.75 - 0.25*1 - 0 = 0.35.
    auto score = 0.8f * static_cast<float> (smoothTops) / count
               - 0.25f * static_cast<float> (voiceLeadingSum) / static_cast<float> (std::max (sizeSum, 1))
               - 0.4f * static_cast<float> (std::max (topLeaps - 1, 0));

    // Kind 1 rewards held basses as well as steps. Kinds 2 and 3 reward steps at full weight and
    // kind 0 at 0.4; any other value adds nothing.
    switch (bassLineKind)
    {
        case 0:  score += 0.4f * static_cast<float> (bassSteps) / count; break;
        case 1:  score += 0.8f * static_cast<float> (heldBasses + bassSteps) / count; break;
        case 2:
        case 3:  score += static_cast<float> (bassSteps) / count; break;
        default: break;
    }

    return score;
}

float scoreCandidate (const std::vector<ChordSlot>& slots, const MoodProfile& profile,
                      const std::vector<ChordEvent>& events,
                      const std::vector<std::vector<int>>& history)
{
    // The lowest float means an empty candidate loses to any scored one.
    if (slots.empty())
        return std::numeric_limits<float>::lowest();

    const auto n = slots.size();
    const auto count = static_cast<float> (n);
    float transitionSum = 0.0f, smoothnessSum = 0.0f;
    int repeats = 0;

    if (n >= 2)
    {
        for (size_t i = 0; i < n; ++i)
        {
            const auto& a = slots[i];
            const auto& b = slots[(i + 1) % n];

            float t;
            if (a.fixed)
                t = b.degree == 0 ? 0.8f : 0.5f;
            else if (b.fixed)
                t = 0.5f;
            else
                t = transitionWeight (profile, a.degree, b.degree);

            // Adding 0.02 keeps the log finite when a weight is 0: log(0.02) is about -3.9 instead
            // of minus infinity.
            transitionSum += std::log (t + 0.02f);

            const auto r = commonToneRatio (chordPitchClasses (a.rootOffset, a.quality),
                                            chordPitchClasses (b.rootOffset, b.quality));
            // This peaks at 1 for a ratio of 0.5 and falls to 0 at ratios 0 and 1, so sharing half
            // the tones beats sharing none or all.
            smoothnessSum += 1.0f - 2.0f * std::abs (r - 0.5f);

            if (a.rootOffset == b.rootOffset && a.quality == b.quality)
                ++repeats;
        }
    }

    const auto keys = degreeKeys (slots);
    const auto variety = static_cast<int> (std::set<int> (keys.begin(), keys.end()).size());
    // Example: 4 slots with 3 distinct keys and 6 usable degrees give a divisor of 4, so the
    // variety term is 2*3/4 = 1.5.
    const auto divisor = std::max (1, std::min (static_cast<int> (usableDegrees (profile).size()), static_cast<int> (n)));

    const auto& last = slots.back();
    float closingPull = 0.0f;
    // A fixed last slot gets 0.7, while a last slot already on degree 0 earns no pull at all.
    if (last.fixed)
        closingPull = 0.7f;
    else if (last.degree != 0)
        closingPull = transitionWeight (profile, last.degree, 0);

    auto score = 1.5f * smoothnessSum / count
               + 3.0f * transitionSum / count
               - 1.5f * static_cast<float> (repeats)
               + 2.0f * static_cast<float> (variety) / static_cast<float> (divisor)
               + 2.0f * closingPull
               + motionScore (events, slots, profile.slashBassLine);

    // Loops of four or more slots that use at most two distinct keys pay an extra 1.5.
    if (n >= 4 && variety <= 2)
        score -= 1.5f;

    if (n >= 2)
    {
        // Only the first phrase boundary is checked: when the slot closing the first phrase has
        // the same root as the final slot, the score drops by 1.
        for (size_t i = 1; i < n; ++i)
        {
            if (slots[i].phrase != slots[i - 1].phrase)
            {
                if (slots[i - 1].rootOffset == last.rootOffset)
                    score -= 1.0f;
                break;
            }
        }
    }

    for (const auto& earlier : history)
    {
        // An exact repeat of an earlier key sequence costs 4 and skips the partial comparison.
        if (earlier == keys)
        {
            score -= 4.0f;
            continue;
        }

        const auto shorter = std::min (earlier.size(), keys.size());
        const auto longer = std::max (earlier.size(), keys.size());
        int same = 0;
        for (size_t i = 0; i < shorter; ++i)
            if (earlier[i] == keys[i])
                ++same;

        // Example: keys {0,3,4,0} against earlier {0,5,4} match at positions 0 and 2, so the
        // penalty is 2*2/4 = 1.0.
        if (longer > 0)
            score -= 2.0f * static_cast<float> (same) / static_cast<float> (longer);
    }

    return score;
}
