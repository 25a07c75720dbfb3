/*
 * Adds harmonic colour to generated chord slots and maps mood names to arrangement settings.
 * insertSignatureCadence may lock the final slots to one of the mood's cadence formulas.
 * applyHarmonicOptions picks slots with chooseOptionSlot and puts on them a dominant-quality chord
 * on root 2 or 1 (from pickDominantQuality) or a chromatic mediant (from mediantCandidates).
 * assignSlashBasses chooses one bass per slot through a lowest-cost path search over
 * bassChoicesForSlot and bassMotionCost. Random draws from unitDraw, uniformIndex and
 * weightedIndex make results vary between calls.
 */
#include "mood/HarmonicColour.h"

#include "harmony/ChordEngine.h"
#include "harmony/NoteMath.h"
#include "harmony/PitchClasses.h"
#include "mood/MoodMenu.h"

#include <algorithm>
#include <cmath>

namespace
{
using NoteMath::contains;

/** Every quality the mood uses, degrees ascending, each list in order. */
juce::StringArray allQualities (const MoodProfile& profile)
{
    juce::StringArray result;
    for (const auto& entry : profile.degreeQualities)
        result.addArray (entry.second);
    return result;
}
} // namespace

//==============================================================================
const juce::StringArray& dominantQualities()
{
    // Built once on first use and then shared. pickDominantQuality only picks qualities that
    // appear both here and in the mood.
    static const juce::StringArray qualities { "7", "9", "13", "7sus4", "9sus4", "13sus4", "7#11",
                                               "9#11", "7b9", "13b9", "7#5", "9#5", "7alt", "7b13" };
    return qualities;
}

void MoodTable::insertSignatureCadence (std::vector<ChordSlot>& slots, const MoodProfile& profile)
{
    if (profile.signatureCadences.empty() || slots.empty())
        return;

    // Proceeds only when unitDraw() returns below 0.3.
    if (! (unitDraw() < 0.3f))
        return;

    // The formula is drawn before the length check, so a draw is consumed even when nothing gets
    // inserted.
    const auto& formula = profile.signatureCadences[(size_t) uniformIndex ((int) profile.signatureCadences.size())];

    const auto lastPhrase = slots.back().phrase;
    size_t phraseLength = 0;
    // Counts the trailing run of slots that share the last slot's phrase.
    while (phraseLength < slots.size() && slots[slots.size() - 1 - phraseLength].phrase == lastPhrase)
        ++phraseLength;

    // The phrase must be longer than the formula so that its first slot is never overwritten. For
    // example, a 2-chord formula needs a last phrase of 3 or more slots.
    if (formula.empty() || phraseLength < formula.size() + 1)
        return;

    const auto start = slots.size() - formula.size();

    for (size_t i = 0; i < formula.size(); ++i)
    {
        auto& slot = slots[start + i];
        // Fixed slots are skipped by nearestFreeSlot, and they also skip the mood's slash-bass
        // options in bassChoicesForSlot.
        slot.fixed = true;
        slot.rootOffset = pitchClass (formula[i].rootOffset);
        slot.degree = degreeOfInterval (profile.scaleIntervals, slot.rootOffset);
        slot.quality = formula[i].quality;
    }
}

//==============================================================================
void addBassChoice (std::vector<BassChoice>& choices, int note, float cost)
{
    // Choices stay unique per pitch class. Adding a pitch class that is already present only
    // lowers its cost to the smaller of the two.
    const auto pc = pitchClass (note);

    for (auto& choice : choices)
    {
        if (choice.pitchClass == pc)
        {
            choice.cost = std::min (choice.cost, cost);
            return;
        }
    }

    choices.push_back ({ pc, cost });
}

std::vector<BassChoice> bassChoicesForSlot (const ChordSlot& slot, const MoodProfile& profile,
                                            int keyPitchClass, bool first)
{
    const auto root = pitchClass (keyPitchClass + slot.rootOffset);
    // The chord root is always the first choice, at cost 0, so every slot has at least one choice
    // and choices[i].front() is its root.
    std::vector<BassChoice> choices { { root, 0.0f } };

    // The first slot and any slot carrying a harmonic marker keep only their root.
    if (first || slot.marker != HarmonicMarker::None)
        return choices;

    if (slot.degree >= 0 && ! slot.fixed)
    {
        // A slash option of weight 1 costs 0.2 and one of weight 0 costs 0.8, so these options
        // always cost more than the root.
        const auto options = profile.slashBassOptions.find (slot.degree);
        if (options != profile.slashBassOptions.end())
            for (const auto& option : options->second)
                addBassChoice (choices, keyPitchClass + scaleIntervalAt (profile, option.bassDegree),
                               (1.0f - option.weight) * 0.6f + 0.2f);
    }

    const auto intervals = qualityIntervals (slot.quality);

    // The major third is preferred. The minor third is offered only when the chord has no major
    // third, and both cost 0.9.
    if (contains (intervals, 4))
        addBassChoice (choices, root + 4, 0.9f);
    else if (contains (intervals, 3))
        addBassChoice (choices, root + 3, 0.9f);

    // Line kind 3 also offers interval 10, or else interval 11, above the root at a cost of 1.1.
    if (profile.slashBassLine == 3)
    {
        if (contains (intervals, 10))
            addBassChoice (choices, root + 10, 1.1f);
        else if (contains (intervals, 11))
            addBassChoice (choices, root + 11, 1.1f);
    }

    // Line kind 1 offers the key's tonic as a bass at a cost of 0.7.
    if (profile.slashBassLine == 1)
        addBassChoice (choices, keyPitchClass, 0.7f);

    return choices;
}

float bassMotionCost (int from, int to, int bassLineKind)
{
    const auto k = pitchClass (to - from);
    // step folds the move to its nearer signed direction: a k of 10 gives -2, while a k of 6 stays
    // 6.
    const auto step = k > 6 ? k - 12 : k;
    const auto size = std::abs (step);

    // Line kinds outside 0 to 3 are scored as kind 2.
    if (bassLineKind < 0 || bassLineKind > 3)
        bassLineKind = 2;

    // Example: a k of 10 has size 2 and step -2, so for kind 3 it costs -0.3, a reward for a
    // descending step. Sizes not listed fall to the default cost of 1.2.
    switch (size)
    {
        case 0:
            return bassLineKind == 1 ? 0.1f : 0.6f;
        case 1:
        case 2:
            if (bassLineKind == 0) return 0.15f;
            if (bassLineKind == 3 && step < 0) return -0.3f;
            return 0.0f;
        case 3:
        case 4:
            return 0.5f;
        case 5:
            return bassLineKind == 0 ? 0.1f : 0.35f;
        default:
            return 1.2f;
    }
}

void MoodTable::assignSlashBasses (std::vector<ChordSlot>& slots, const MoodProfile& profile, int keyPitchClass)
{
    if (slots.empty())
        return;

    std::vector<std::vector<BassChoice>> choices;
    choices.reserve (slots.size());

    for (size_t i = 0; i < slots.size(); ++i)
        choices.push_back (bassChoicesForSlot (slots[i], profile, keyPitchClass, i == 0));

    // Adds 0.25 times unitDraw() to each choice, which lets close costs resolve differently
    // between calls.
    for (auto& slotChoices : choices)
        for (auto& choice : slotChoices)
            choice.cost += 0.25f * unitDraw();

    const auto line = profile.slashBassLine;
    std::vector<std::vector<float>> pathCost (slots.size());
    std::vector<std::vector<int>> predecessor (slots.size());

    // The first slot has only its root, so the search starts from a single path.
    for (const auto& choice : choices[0])
        pathCost[0].push_back (choice.cost);

    for (size_t i = 1; i < slots.size(); ++i)
    {
        for (const auto& choice : choices[i])
        {
            // For each choice, this keeps the cheapest earlier path plus the move into the choice.
            // choices[i - 1] is never empty, so bestIndex always ends at 0 or more.
            float best = 0.0f;
            int bestIndex = -1;

            for (size_t p = 0; p < choices[i - 1].size(); ++p)
            {
                const auto cost = bassMotionCost (choices[i - 1][p].pitchClass, choice.pitchClass, line)
                                + pathCost[i - 1][p];
                if (bestIndex < 0 || cost < best)
                {
                    best = cost;
                    bestIndex = static_cast<int> (p);
                }
            }

            pathCost[i].push_back (choice.cost + best);
            predecessor[i].push_back (bestIndex);
        }
    }

    // The progression loops, so the last bass also moves back to the first chord's root.
    const auto lastSlot = slots.size() - 1;
    // loopTarget is the first slot's root, which is its only choice.
    const auto loopTarget = choices[0].front().pitchClass;
    float bestTotal = 0.0f;
    int chosen = -1;

    for (size_t c = 0; c < choices[lastSlot].size(); ++c)
    {
        // Example: two ending choices with path costs 1.0 and 0.8 but closing moves of 0 and 0.6
        // total 1.0 and 1.4, so the first wins.
        const auto total = pathCost[lastSlot][c] + bassMotionCost (choices[lastSlot][c].pitchClass, loopTarget, line);
        if (chosen < 0 || total < bestTotal)
        {
            bestTotal = total;
            chosen = static_cast<int> (c);
        }
    }

    // Walks backward from the last slot along the predecessor indices; at the top of each pass,
    // chosen indexes choices[i].
    for (auto i = lastSlot + 1; i-- > 0;)
    {
        auto& slot = slots[i];
        const auto bass = choices[i][(size_t) chosen].pitchClass;

        // A bass equal to the chord root clears the slash and sets bassOffset to -1. Otherwise the
        // bass is stored as a sharp note name and as an offset above the key.
        if (bass == pitchClass (keyPitchClass + slot.rootOffset))
        {
            slot.slashBass = {};
            slot.bassOffset = -1;
        }
        else
        {
            slot.slashBass = noteNameSharp (bass);
            slot.bassOffset = pitchClass (bass - keyPitchClass);
        }

        if (i > 0)
            chosen = predecessor[i][(size_t) chosen];
    }
}

//==============================================================================
int nearestFreeSlot (const std::vector<ChordSlot>& slots, const std::vector<bool>& used,
                     double centre, int from, int to)
{
    const auto n = static_cast<int> (slots.size());
    int best = -1;
    double bestDistance = 0.0;

    // Searches from max(from, 1) up to `to`, capped at n - 1, so slot 0 is never returned. Used
    // and fixed slots are skipped.
    for (int i = std::max (from, 1); i <= to && i < n; ++i)
    {
        if (used[(size_t) i] || slots[(size_t) i].fixed)
            continue;

        const auto distance = std::abs (i - centre);
        // Strict less-than keeps the lower index on ties: with a centre of 3.5 and slots 3 and 4
        // both free, the result is 3.
        if (best < 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }

    return best;
}

int chooseOptionSlot (const std::vector<ChordSlot>& slots, const std::vector<bool>& used, int kind)
{
    const auto n = static_cast<int> (slots.size());
    // next wraps the last slot around to slot 0.
    const auto next = [n] (int i) { return (size_t) ((i + 1) % n); };

    if (kind == 1)
    {
        // Kind 1 first looks, from n - 2 downward, for a free unfixed slot whose following slot
        // has root offset 7 and is not used.
        for (int j = n - 2; j >= 1; --j)
            if (! used[(size_t) j] && ! slots[(size_t) j].fixed
                && ! used[next (j)] && slots[next (j)].rootOffset == 7)
                return j;

        // Failing that, it takes the highest slot below n - 1 whose phrase is 0, and drops this
        // rule if that slot is used or fixed.
        for (int j = n - 2; j >= 1; --j)
        {
            if (slots[(size_t) j].phrase == 0)
            {
                if (! used[(size_t) j] && ! slots[(size_t) j].fixed)
                    return j;
                break;
            }
        }
    }
    else if (kind == 2)
    {
        // Kind 2 takes the highest unmarked slot from 1 up whose following slot, wrapping to slot
        // 0, is on degree 0 and unmarked.
        for (int i = n - 1; i >= 1; --i)
            if (slots[(size_t) i].marker == HarmonicMarker::None
                && slots[next (i)].degree == 0 && slots[next (i)].marker == HarmonicMarker::None)
                return i;
    }
    else if (kind == 3)
    {
        // Kind 3 finds the first slot with a phrase above 0 and aims at the middle of the
        // remaining slots. With n 8 and j 4, the centre is 5.5 within slots 5 and 6, giving 5.
        for (int j = 0; j < n; ++j)
        {
            if (slots[(size_t) j].phrase > 0)
            {
                const auto found = nearestFreeSlot (slots, used, (n - 1 + j) / 2.0, j + 1, n - 2);
                if (found >= 0)
                    return found;
                break;
            }
        }
    }

    // Fallback: the free slot nearest the middle, then any unmarked slot after the first.
    auto found = nearestFreeSlot (slots, used, n / 2.0, 1, n - 2);
    if (found < 0)
        found = nearestFreeSlot (slots, used, n / 2.0, 1, n - 1);
    if (found >= 0)
        return found;

    for (int i = 1; i < n; ++i)
        if (slots[(size_t) i].marker == HarmonicMarker::None)
            return i;

    return -1;
}

juce::String MoodTable::pickDominantQuality (const MoodProfile& profile)
{
    juce::StringArray found;
    for (const auto& quality : allQualities (profile))
        if (dominantQualities().contains (quality) && ! found.contains (quality))
            found.add (quality);

    // A mood whose qualities include no dominant quality falls back to plain "7".
    if (found.isEmpty())
        return "7";

    // Each distinct dominant quality found has an equal chance of being picked.
    return found[uniformIndex (found.size())];
}

//==============================================================================
NeoRiemannianTriad neoRiemannianStep (NeoRiemannianTriad triad, juce::juce_wchar letter)
{
    switch (letter)
    {
        // On a major triad, L moves the root up 4 and R up 9; on a minor triad, L moves it up 8
        // and R up 3. P keeps the root. Each of the three flips major and minor, and any other
        // letter leaves the triad unchanged.
        case 'L': return { pitchClass (triad.root + (triad.minor ? 8 : 4)), ! triad.minor };
        case 'P': return { pitchClass (triad.root), ! triad.minor };
        case 'R': return { pitchClass (triad.root + (triad.minor ? 3 : 9)), ! triad.minor };
        default:  return { pitchClass (triad.root), triad.minor };
    }
}

juce::String mediantQuality (const MoodProfile& profile, int root, bool minor,
                             const std::vector<int>& previousPitchClasses)
{
    const auto ownThird = minor ? 3 : 4;
    const auto otherThird = minor ? 4 : 3;
    juce::String best;
    bool found = false;
    float bestScore = 0.0f;

    for (const auto& quality : allQualities (profile))
    {
        const auto intervals = qualityIntervals (quality);

        // Keeps qualities that contain the triad's own third and not the other third, and drops
        // those that have interval 6 without interval 7.
        if (! contains (intervals, ownThird) || contains (intervals, otherThird))
            continue;
        if (contains (intervals, 6) && ! contains (intervals, 7))
            continue;

        auto score = commonToneRatio (previousPitchClasses, chordPitchClasses (root, quality));
        // Major candidates that contain interval 10 lose 0.5.
        if (! minor && contains (intervals, 10))
            score -= 0.5f;

        // Ties keep the earlier quality.
        if (! found || score > bestScore)
        {
            best = quality;
            bestScore = score;
            found = true;
        }
    }

    // With no fitting quality, or only an empty one, this falls back to "m7" or "maj7".
    if (! found || best.isEmpty())
        return minor ? "m7" : "maj7";

    return best;
}

std::vector<MediantCandidate> mediantCandidates (const MoodProfile& profile, int previousRootOffset,
                                                 const juce::String& previousQuality)
{
    struct Path { const char* letters; float weight; };
    // From a major start, LP ends on a major triad 4 semitones up, PL on a major triad 8 up, RP on
    // a major triad 9 up, PR on a major triad 3 up and PLP on a minor triad 8 up.
    static constexpr Path paths[] { { "LP", 1.0f }, { "PL", 1.0f }, { "RP", 0.8f }, { "PR", 0.8f }, { "PLP", 0.6f } };

    const auto intervals = qualityIntervals (previousQuality);
    // A quality counts as minor only when it has interval 3 and lacks interval 4; anything else
    // starts from a major triad.
    const auto minor = contains (intervals, 3) && ! contains (intervals, 4);
    const auto previousPitchClasses = chordPitchClasses (previousRootOffset, previousQuality);
    const auto start = pitchClass (previousRootOffset);

    std::vector<MediantCandidate> result;

    for (const auto& path : paths)
    {
        NeoRiemannianTriad triad { start, minor };
        for (auto letter = path.letters; *letter != 0; ++letter)
            triad = neoRiemannianStep (triad, (juce::juce_wchar) *letter);

        // A path that returns to the starting root is skipped.
        if (triad.root == start)
            continue;

        const auto third = pitchClass (triad.root + (triad.minor ? 3 : 4));
        // Roots outside the scale get the highest fit (1.5), in-scale roots with an out-of-scale
        // third get 1.0, and fully in-scale triads get 0.3. For example, LP at weight 1.0 landing
        // outside the scale yields 1.5.
        float fit = 0.3f;
        if (! contains (profile.scaleIntervals, triad.root))
            fit = 1.5f;
        else if (! contains (profile.scaleIntervals, third))
            fit = 1.0f;

        auto weight = path.weight * fit;
        // Landing on the key root (offset 0) cuts the weight to a fifth.
        if (triad.root == 0)
            weight *= 0.2f;

        result.push_back ({ triad.root, mediantQuality (profile, triad.root, triad.minor, previousPitchClasses), weight });
    }

    return result;
}

void MoodTable::applyHarmonicOptions (std::vector<ChordSlot>& slots, const MoodProfile& profile, HarmonicOptions options)
{
    const auto n = slots.size();
    std::vector<bool> used (n, false);
    std::vector<int> kinds;

    // Options are applied in the fixed order 1, 2, 3, and each one marks its slot used so that
    // later kinds can avoid it.
    if (options.fifthOfFifth)     kinds.push_back (1);
    if (options.tritoneSub)       kinds.push_back (2);
    if (options.chromaticMediant) kinds.push_back (3);

    for (auto kind : kinds)
    {
        const auto e = chooseOptionSlot (slots, used, kind);
        // When no slot is found, or only slot 0, this option is skipped.
        if (e < 1)
            continue;

        auto& slot = slots[(size_t) e];

        if (kind == 3)
        {
            // The mediant is built from the chord before the chosen slot; e is at least 1, so e -
            // 1 exists.
            const auto& before = slots[(size_t) e - 1];
            const auto candidates = mediantCandidates (profile, before.rootOffset, before.quality);

            std::vector<float> weights;
            for (const auto& candidate : candidates)
                weights.push_back (candidate.weight);

            // A negative pick leaves this slot untouched.
            const auto picked = weightedIndex (weights);
            if (picked < 0)
                continue;

            slot.rootOffset = candidates[(size_t) picked].rootOffset;
            slot.quality = candidates[(size_t) picked].quality;
        }
        else
        {
            // Kind 1 puts a dominant-quality chord on root offset 2, and kind 2 puts one on root
            // offset 1.
            slot.rootOffset = kind == 1 ? 2 : 1;
            slot.quality = pickDominantQuality (profile);
        }

        // The marker value equals the kind number. The slot also gets degree -1, loses its fixed
        // flag and has its slash bass cleared.
        slot.marker = static_cast<HarmonicMarker> (kind);
        slot.degree = -1;
        slot.fixed = false;
        slot.slashBass = {};
        used[(size_t) e] = true;

        const auto k = ((size_t) e + 1) % n;
        // The following slot is also marked used when it is the target (root 7 after kind 1,
        // degree 0 after kind 2), unless it wraps to slot 0.
        if (k != 0 && ((kind == 1 && slots[k].rootOffset == 7) || (kind == 2 && slots[k].degree == 0)))
            used[k] = true;
    }
}

//==============================================================================
void applyMoodFeel (const juce::String& moodName, SectionMode::SectionData& section)
{
    // Every field is reset to these defaults first, so a name that matches no branch below keeps
    // exactly these values.
    section.bassMotion = "Balanced";
    section.arrangeBassLegato = false;
    section.arrangeBodyLegato = true;
    section.arrangeShimmerLegato = true;
    section.arrangeBassAddOctave = false;
    section.arrangeBassAddFifth = false;
    section.arrangeBodyAddRoot = true;
    section.arrangeBodyAddFifth = true;
    section.arrangeBodyWithShimmer = false;
    section.arrangeShimmerTopNoteEnabled = false;
    section.arrangeShimmerColorNotesEnabled = true;
    section.bassOctave = 0;
    section.bodyOctave = 0;
    section.shimmerOctave = 1;

    // Matching is exact string equality against the mood name.
    const auto is = [&moodName] (std::initializer_list<const char*> names)
    {
        for (auto name : names)
            if (moodName == name)
                return true;
        return false;
    };

    if (is ({ "Space" }))
    {
        section.bassMotion = "Strict";
        section.bassOctave = -1;
        section.arrangeShimmerTopNoteEnabled = true;
    }
    else if (is ({ "Forest", "Water", "Aurora", "Meadow", "Sands" }))
    {
        section.arrangeShimmerTopNoteEnabled = true;
    }
    else if (is ({ "Desert" }))
    {
        section.bassMotion = "Strict";
        section.arrangeShimmerTopNoteEnabled = true;
    }
    else if (is ({ "Night" }))
    {
        section.arrangeBassAddOctave = true;
        section.bassOctave = -1;
        section.arrangeShimmerTopNoteEnabled = true;
    }
    else if (is ({ "Tribal", "Smoke" }))
    {
        section.bassMotion = "Moving";
        section.arrangeBodyLegato = false;
        section.arrangeShimmerLegato = false;
        section.arrangeBassAddOctave = true;
        section.arrangeBassAddFifth = true;
        section.arrangeShimmerTopNoteEnabled = true;
    }
    else if (is ({ "Fog", "Glass" }))
    {
        section.bassMotion = "Strict";
    }
    else if (is ({ "Velvet", "Ember" }))
    {
        section.bassMotion = "Moving";
        section.arrangeBassAddOctave = true;
        section.bassOctave = -1;
    }
    else if (is ({ "Noir" }))
    {
        section.bassMotion = "Strict";
        section.arrangeBassAddOctave = true;
        section.bassOctave = -1;
    }
    else if (is ({ "Rust" }))
    {
        section.arrangeBassAddOctave = true;
        section.arrangeBassAddFifth = true;
        section.arrangeShimmerTopNoteEnabled = true;
    }
}
