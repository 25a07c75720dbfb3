/*
 * Ranks chords for one position in a progression, using its neighbour chords and the last chosen
 * degrees. suggestChords picks a mood profile whose scale matches the user's. It scores each
 * usable degree by its weight, its transitions from the previous chord, into the next and home,
 * and its shared tones. Each entry gets a role, and the list is sorted and trimmed to maxCount. Up
 * to two unscored colour chords, a chromatic mediant and a signature cadence, are then inserted
 * after the top three, so the result can hold maxCount + 2 entries.
 */
#include "mood/ChordSuggestions.h"

#include "harmony/NoteMath.h"
#include "harmony/PitchClasses.h"

#include "mood/HarmonicColour.h"
#include "mood/MoodMenu.h"
#include "mood/MoodTable.h"

#include <algorithm>

namespace
{
int countShared (const std::vector<int>& tones, const std::vector<int>& neighbour)
{
    // Counts the candidate's tones that also appear in the neighbour's list; an empty neighbour
    // gives 0.
    return static_cast<int> (std::count_if (tones.begin(), tones.end(), [&] (int pc) { return NoteMath::contains (neighbour, pc); }));
}

/** The neighbour's degree in the scale, -1 when there is no neighbour or it lies outside the scale. */
int neighbourDegree (const std::vector<int>& scale, int root)
{
    return root >= 0 ? degreeOfInterval (scale, pitchClass (root)) : -1;
}

std::vector<int> neighbourTones (int root, const juce::String& quality)
{
    return root >= 0 ? chordPitchClasses (root, quality) : std::vector<int>();
}
} // namespace

std::vector<ChordSuggestion> MoodTable::suggestChords (const SuggestionContext& context) const
{
    const auto& scale = context.scaleIntervals;

    // An empty scale or a maxCount of 0 or less yields no suggestions.
    if (scale.empty() || context.maxCount <= 0)
        return {};

    // The named mood only counts when the user's scale is its own; otherwise any mood of that scale.
    const MoodProfile* profile = nullptr;
    const auto named = profiles.find (context.moodName);
    if (named != profiles.end() && named->second.scaleIntervals == scale)
        profile = &named->second;

    // Falls back to the first profile, in the map's iteration order, whose scale matches exactly.
    for (auto it = profiles.begin(); profile == nullptr && it != profiles.end(); ++it)
        if (it->second.scaleIntervals == scale)
            profile = &it->second;

    // generic lives until the function returns, so the pointer to it stays valid through the whole
    // ranking.
    MoodProfile generic;
    if (profile == nullptr)
    {
        generic = makeGenericProfile (scale);
        profile = &generic;
    }

    const auto previousDegree = neighbourDegree (profile->scaleIntervals, context.previousRoot);
    const auto nextDegree = neighbourDegree (profile->scaleIntervals, context.nextRoot);
    const auto previousTones = neighbourTones (context.previousRoot, context.previousQuality);
    const auto nextTones = neighbourTones (context.nextRoot, context.nextQuality);
    const auto& recent = context.recentDegrees;

    std::vector<ChordSuggestion> ranked;

    for (auto d : usableDegrees (*profile))
    {
        ChordSuggestion entry;
        entry.degree = d;
        entry.rootOffset = scaleIntervalAt (*profile, d);

        // Degrees beyond the end of the weight list default to 0.5.
        const auto weight = d < (int) profile->degreeWeights.size() ? profile->degreeWeights[(size_t) d] : 0.5f;
        const auto P = previousDegree >= 0 ? transitionWeight (*profile, previousDegree, d) : 0.0f;
        const auto Q = nextDegree >= 0 ? transitionWeight (*profile, d, nextDegree) : 0.0f;
        // The home pull applies only when the next chord sits on the key root (nextRoot 0) and the
        // candidate is not already degree 0.
        const auto H = context.nextRoot == 0 && d != 0 ? transitionWeight (*profile, d, 0) : 0.0f;

        // Example: weight 0.6, P 0.8 and Q 0.5 give 6 + 80 + 30 = 116. Repeating the previous
        // degree would take 60 off that.
        auto score = 10.0f * weight;
        if (previousDegree >= 0)
        {
            score += 100.0f * P;
            if (d == previousDegree)
                score -= 60.0f;
        }
        score += 60.0f * Q + 30.0f * H;

        // Matching the last recent degree costs 24 and matching the one before it costs 12; both
        // can apply to the same candidate.
        if (! recent.empty() && recent.back() == d)
            score -= 24.0f;
        if (recent.size() >= 2 && recent[recent.size() - 2] == d)
            score -= 12.0f;

        const auto qualities = profile->degreeQualities.find (d);
        if (qualities != profile->degreeQualities.end() && ! qualities->second.isEmpty())
        {
            float bestSum = 0.0f;
            for (int i = 0; i < qualities->second.size(); ++i)
            {
                const auto tones = chordPitchClasses (entry.rootOffset, qualities->second[i]);
                const auto sum = commonToneRatio (previousTones, tones) + commonToneRatio (nextTones, tones);
                // The first quality is the default. A later one wins only by beating the best sum
                // by more than 0.001, so near ties keep the earlier entry.
                if (i == 0 || sum > bestSum + 0.001f)
                {
                    bestSum = sum;
                    entry.quality = qualities->second[i];
                }
            }

            if (bestSum > 0.0f)
                score += 25.0f * bestSum;
        }

        const auto tones = chordPitchClasses (entry.rootOffset, entry.quality);
        const auto withPrevious = countShared (tones, previousTones);
        const auto withNext = countShared (tones, nextTones);
        entry.sharedTones = std::max (withPrevious, withNext);
        entry.sharesMoreWithNext = withNext > withPrevious;

        // Roles are tried in priority order. With no neighbour, P and Q stay 0, so only shared
        // tones or the tonic can label the entry; otherwise it keeps None.
        if (H >= 0.7f && d != 0)
            entry.role = SuggestionRole::ResolvesHome;
        else if (Q >= 0.7f && d != nextDegree)
            entry.role = SuggestionRole::LeadsToNext;
        else if (P >= 0.7f && d != previousDegree)
            entry.role = SuggestionRole::FollowsPrevious;
        else if (entry.sharedTones >= 2 && d != previousDegree && d != nextDegree)
            entry.role = SuggestionRole::SharedTones;
        else if (d == 0)
            entry.role = SuggestionRole::Tonic;

        entry.score = score;
        ranked.push_back (entry);
    }

    // Equal scores fall back to the lower degree, so ties still sort in a fixed order.
    std::stable_sort (ranked.begin(), ranked.end(), [] (const ChordSuggestion& a, const ChordSuggestion& b)
    {
        if (a.score != b.score)
            return a.score > b.score;
        return a.degree < b.degree;
    });

    if ((int) ranked.size() > context.maxCount)
        ranked.resize ((size_t) context.maxCount);

    // The top three roots, or fewer when maxCount trimmed the list, are kept so an inserted chord
    // never repeats a root shown near the top.
    std::vector<int> leadingRoots;
    for (size_t i = 0; i < ranked.size() && i < 3; ++i)
        leadingRoots.push_back (ranked[i].rootOffset);

    const auto isTaken = [&] (int root)
    {
        return NoteMath::contains (leadingRoots, root) || root == context.previousRoot;
    };

    std::vector<ChordSuggestion> inserted;

    if (context.previousRoot >= 0)
    {
        auto candidates = mediantCandidates (*profile, context.previousRoot, context.previousQuality);

        for (auto& candidate : candidates)
        {
            const auto tones = chordPitchClasses (candidate.rootOffset, candidate.quality);
            // Scaling by the two ratios plus 1 lets a candidate that shares no tones keep its base
            // weight, while shared tones raise it.
            candidate.weight *= commonToneRatio (nextTones, tones) + commonToneRatio (previousTones, tones) + 1.0f;
        }

        std::stable_sort (candidates.begin(), candidates.end(),
                          [] (const MediantCandidate& a, const MediantCandidate& b) { return a.weight > b.weight; });

        // Only the heaviest candidate whose root is not taken is inserted.
        for (const auto& candidate : candidates)
        {
            if (isTaken (candidate.rootOffset))
                continue;

            ChordSuggestion entry;
            entry.degree = degreeOfInterval (profile->scaleIntervals, candidate.rootOffset);
            entry.rootOffset = candidate.rootOffset;
            entry.quality = candidate.quality;
            entry.role = SuggestionRole::ChromaticMediant;
            inserted.push_back (entry);
            break;
        }
    }

    if (context.nextRoot == 0)
    {
        // This is -1 when no mediant was inserted, so no cadence root is excluded on that account.
        const auto mediantRoot = inserted.empty() ? -1 : inserted.front().rootOffset;

        for (const auto& formula : profile->signatureCadences)
        {
            if (formula.empty())
                continue;

            // Only each formula's final chord is offered. Formulas are tried in listed order, and
            // the first with a free root is used.
            const auto root = pitchClass (formula.back().rootOffset);
            if (isTaken (root) || root == mediantRoot)
                continue;

            ChordSuggestion entry;
            entry.degree = degreeOfInterval (profile->scaleIntervals, root);
            entry.rootOffset = root;
            entry.quality = formula.back().quality;
            entry.role = SuggestionRole::SignatureCadence;
            inserted.push_back (entry);
            break;
        }
    }

    // Inserted chords follow the top three ranked entries, or go at the end of the list when it
    // holds fewer than three.
    const auto insertAt = std::min (ranked.size(), (size_t) 3);
    ranked.insert (ranked.begin() + (long) insertAt, inserted.begin(), inserted.end());
    return ranked;
}
