/*
 * Places chord notes in octaves for the Body and Shimmer layers. The list helpers drop notes
 * outside 0..127, sort, remove repeats and move notes into a window, and they feed both searches.
 * The shimmer path is scoreVoicingCandidates, which lists and costs each chord's octave
 * arrangements, then chooseVoicings, which runs a dynamic-programming pass over those lists using
 * voicingTransitionCost and traces back the cheapest path. The body path takes one chord at a
 * time: voiceBodyLayer searches against the previous chord's body, and refineBodyVoicing then
 * spreads out notes that crowd each other. No state is shared between calls.
 */
#include "processor/compile/VoicingSearch.h"

#include "harmony/PitchClasses.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace VoicingSearch
{
namespace
{
    int clampNote (int note)
    {
        return std::clamp (note, 0, 127);
    }

    bool contains (const Notes& notes, int note)
    {
        return std::find (notes.begin(), notes.end(), note) != notes.end();
    }

    bool containsPitchClass (const Notes& notes, int wanted)
    {
        return std::any_of (notes.begin(), notes.end(), [wanted] (int n) { return pitchClass (n) == wanted; });
    }

    // Callers pass ascending lists.
    int spanOf (const Notes& notes)
    {
        // An empty list has span 0; for a non-empty list the result is only meaningful when the
        // list is ascending.
        return notes.empty() ? 0 : notes.back() - notes.front();
    }

    bool allInWindow (const Notes& notes, int low, int width)
    {
        return std::all_of (notes.begin(), notes.end(), [low, width] (int n) { return isInWindow (n, low, width); });
    }

    bool allInMidiRange (const Notes& notes)
    {
        return std::all_of (notes.begin(), notes.end(), [] (int n) { return n >= 0 && n <= 127; });
    }

    Notes shifted (const Notes& notes, int semitones)
    {
        Notes result (notes);
        for (auto& n : result)
            n += semitones;
        return result;
    }

    // Counts adjacent pairs exactly gap apart, so the list should be ascending: {60,62,64} with
    // gap 2 gives 2.
    int countNeighbourGaps (const Notes& notes, int gap)
    {
        int count = 0;
        for (size_t i = 1; i < notes.size(); ++i)
            if (notes[i] - notes[i - 1] == gap)
                ++count;
        return count;
    }

    // Step cost that grows faster with distance: d=4 costs 4, d=7 costs 15, d=12 costs 64. Small
    // moves stay cheap and leaps are punished steeply.
    double pairDistanceCost (int d)
    {
        if (d < 6)
            return d;
        if (d < 10)
            return 5.0 * d - 20.0;
        return 13.0 * d - 92.0;
    }

    // Equal costs fall back to comparing the note lists, so the sort order is fully determined by
    // the candidates themselves.
    bool candidateLess (const VoicingCandidate& a, const VoicingCandidate& b)
    {
        if (a.cost < b.cost)
            return true;
        if (b.cost < a.cost)
            return false;
        return a.notes < b.notes;
    }

    // How close the notes of an ascending voicing crowd each other: 3 - gap for every pair under 3 apart.
    int crowdOf (const Notes& v)
    {
        // The inner loop stops at the first note 3 or more above v[i], which is valid only because
        // v is ascending. Example {60,61,63}: 60-61 adds 2, 61-63 adds 1, giving a crowd of 3.
        int crowd = 0;
        for (size_t i = 0; i < v.size(); ++i)
            for (size_t j = i + 1; j < v.size() && v[j] - v[i] < 3; ++j)
                crowd += 3 - (v[j] - v[i]);
        return crowd;
    }

    // Every octave position of each note that lies in 0..127 and in the window, ascending.
    std::vector<Notes> octaveOptions (const Notes& notes, int reach, int low, int width)
    {
        std::vector<Notes> options;
        options.reserve (notes.size());
        // Each note gets the positions f + 12k for k from -reach to reach, ascending because k
        // rises. A note with no position in range and window gets an empty list, and each caller
        // gives up its search on that.
        for (auto f : notes)
        {
            Notes mine;
            for (int k = -reach; k <= reach; ++k)
            {
                const auto n = f + 12 * k;
                if (n >= 0 && n <= 127 && isInWindow (n, low, width))
                    mine.push_back (n);
            }
            options.push_back (std::move (mine));
        }
        return options;
    }
}

// Out-of-range notes are dropped before sorting; std::unique only removes repeats after the sort
// has made them adjacent.
Notes normaliseNotes (const Notes& notes)
{
    Notes result;
    result.reserve (notes.size());
    for (auto n : notes)
        if (n >= 0 && n <= 127)
            result.push_back (n);
    std::sort (result.begin(), result.end());
    result.erase (std::unique (result.begin(), result.end()), result.end());
    return result;
}

// Each in-range note's pitch class is added to anchor. With anchor 48, the note 67 becomes 55. Two
// notes clamped to 127 merge, and normalising leaves one of them.
Notes fitToOctave (const Notes& notes, int anchor)
{
    if (anchor < 0)
        return normaliseNotes (notes);

    Notes moved (notes);
    for (auto& n : moved)
        if (n >= 0 && n <= 127)
            n = clampNote (pitchClass (n) + anchor);
    return normaliseNotes (moved);
}

// Notes already inside [low, low+width) stay put. Others step by octaves toward the window; for
// example, with low 48 and width 24 the note 80 becomes 68 and 40 becomes 52.
Notes fitNotesToWindow (const Notes& notes, int low, int width)
{
    if (low < 0)
        return normaliseNotes (notes);
    if (width <= 12)
        return fitToOctave (notes, low);

    const auto high = low + width;
    Notes moved (notes);
    for (auto& n : moved)
    {
        if (low <= n && n < high)
            continue;
        while (n < low && n + 12 <= 127)
            n += 12;
        while (n >= high && n - 12 >= 0)
            n -= 12;
        // Reached when octave steps cannot land inside the window without leaving 0..127; the note
        // then takes its pitch class above low.
        if ((n < low || n >= high) && n >= 0 && n <= 127)
            n = clampNote (pitchClass (n) + low);
    }
    return normaliseNotes (moved);
}

bool isInWindow (int note, int low, int width)
{
    // A width of zero or less is treated as 1, so the window then holds only low.
    return low < 0 || (low <= note && note < low + std::max (width, 1));
}

double meanOf (const Notes& notes)
{
    if (notes.empty())
        return 0.0;
    double sum = 0.0;
    for (auto n : notes)
        sum += n;
    return sum / (double) notes.size();
}

// Slides the shorter normalised list along the longer one, pairing notes by index at each
// contiguous offset, and keeps the cheapest pairing. Each note of size difference adds 18 and each
// exact shared note subtracts 48. Example: previous {60,64,67} and next {60,65,69} pair at costs
// 0+1+2 = 3, share one note, and the top 67 is not held, so the result is 3 - 48 = -45.
double voicingMovement (const Notes& nextIn, const Notes& previousIn, bool topTerm)
{
    if (nextIn.empty() || previousIn.empty())
        return 0.0;

    const auto a = normaliseNotes (nextIn);
    const auto b = normaliseNotes (previousIn);
    const auto nA = (int) a.size();
    const auto nB = (int) b.size();

    const auto& shorter = nA <= nB ? a : b;
    const auto& longer = nA <= nB ? b : a;
    const auto sizePenalty = 18.0 * std::abs (nA - nB);

    auto movement = std::numeric_limits<double>::infinity();
    for (size_t j = 0; j + shorter.size() <= longer.size(); ++j)
    {
        auto cost = sizePenalty;
        for (size_t k = 0; k < shorter.size(); ++k)
            cost += pairDistanceCost (std::abs (shorter[k] - longer[j + k]));
        if (cost < movement)
            movement = cost;
    }

    int common = 0;
    for (auto n : a)
        if (contains (b, n))
            ++common;

    // The top term applies only when the previous top note is held in next. It then charges 14 per
    // semitone between that held top and each lower next note whose pitch class is new; when next
    // is not larger than previous, the nearest such note is exempt.
    double top = 0.0;
    if (topTerm && common > 0 && ! b.empty())
    {
        const auto highest = b.back();
        if (contains (a, highest))
        {
            Notes below;
            for (auto n : a)
                if (! containsPitchClass (b, pitchClass (n)) && n < highest)
                    below.push_back (highest - n);

            if (nB < nA)
            {
                int sum = 0;
                for (auto v : below)
                    sum += v;
                top = 14.0 * sum;
            }
            else if (! below.empty())
            {
                std::sort (below.begin(), below.end());
                int sum = 0;
                for (size_t i = 1; i < below.size(); ++i)
                    sum += below[i];
                top = 14.0 * sum;
            }
        }
    }

    return movement + top - 48.0 * common;
}

// front and back are read as the lowest and highest voices, so both lists should be ascending. On
// top of voicingMovement, each outer-voice leap adds half its size and 8 per semitone beyond 5, so
// a bass leap of 7 adds 3.5 + 16. Exact held notes earn 24 each, and notes kept by pitch class in
// another octave earn 8 each.
double voicingTransitionCost (const Notes& next, const Notes& previous)
{
    if (next.empty() || previous.empty())
        return 0.0;

    const auto lowLeap = std::abs (previous.front() - next.front());
    const auto topLeap = std::abs (previous.back() - next.back());

    int held = 0;
    int moved = 0;
    for (auto n : next)
    {
        if (contains (previous, n))
            ++held;
        else if (containsPitchClass (previous, pitchClass (n)))
            ++moved;
    }

    auto cost = voicingMovement (next, previous, true);
    cost += 0.5 * (lowLeap + topLeap);
    cost += 8.0 * std::max (0, lowLeap - 5);
    cost += 8.0 * std::max (0, topLeap - 5);
    cost -= 24.0 * held;
    cost -= 8.0 * moved;
    return cost;
}

// The base cost is 1.5 per semitone the mean drifts from the reference, plus 0.35 per semitone
// from target when target is 0 or more. A single note pays only that. Larger voicings pay for span
// over 7 (two notes) or 10 (more notes), 10 per semitone beyond an octave, and 18 per whole-step
// neighbour pair. Example, style 0 with span 14: 4 semitones over gives 16, and 2 beyond the
// octave gives 20.
double voicingCost (const Notes& candidate, const Notes& reference, int style, int target)
{
    if (candidate.empty())
        return 0.0;

    const auto n = candidate.size();
    const auto refSpan = reference.size() < 2 ? 0 : spanOf (reference);
    const auto refMean = meanOf (reference);
    const auto mean = meanOf (candidate);

    auto base = 1.5 * std::abs (mean - refMean);
    if (target >= 0)
        base += 0.35 * std::abs (mean - target);

    if (n == 1)
        return base;

    const auto span = spanOf (candidate);
    const auto limit = n == 2 ? 7 : 10;
    const auto over = std::max (0, span - limit);
    const auto octaveOver = std::max (0, span - 12);

    auto cost = base;
    // Styles 2 and 6 pay extra for width. They also compare with the reference span, so a
    // candidate narrower than the reference gets a small discount.
    if (style == 2 || style == 6)
    {
        cost += 4.0 * over;
        cost += 8.0 * octaveOver;
        if (refSpan > 0)
        {
            cost += 2.0 * std::max (0, span - refSpan);
            cost -= 1.25 * std::max (0, refSpan - span);
        }
    }

    cost += over * ((style == 4 || style == 5) ? 2.0 : 4.0);
    cost += 10.0 * octaveOver;
    cost += 18.0 * countNeighbourGaps (candidate, 2);
    return cost;
}

// An empty fitted list yields one empty candidate, so every chord still offers chooseVoicings
// something to pick.
std::vector<VoicingCandidate> scoreVoicingCandidates (const Notes& input, int style, int target, int low, int width)
{
    const auto fitted = fitNotesToWindow (input, low, width);
    if (fitted.empty())
        return { VoicingCandidate {} };

    // If a note has no octave position in the window, or no arrangement is admitted, the fitted
    // notes themselves become the only candidate.
    const auto fallback = [&] { return std::vector<VoicingCandidate> { { fitted, voicingCost (fitted, fitted, style, target) } }; };

    std::vector<VoicingCandidate> candidates;

    // Rejects candidates with notes outside the window, a repeat or a semitone between neighbours,
    // or notes equal to a candidate already kept.
    const auto admit = [&] (const Notes& notes)
    {
        if (notes.size() != fitted.size())
            return;
        if (low >= 0 && ! allInWindow (notes, low, width))
            return;
        for (size_t i = 1; i < notes.size(); ++i)
            if (notes[i] - notes[i - 1] < 2)
                return;
        for (const auto& c : candidates)
            if (c.notes == notes)
                return;
        candidates.push_back ({ notes, voicingCost (notes, fitted, style, target) });
    };

    // Under five notes, each fitted note may take up to seven octave positions (reach 3), and the
    // whole set is enumerated. Five or more notes only move as a block, by up to three octaves
    // either way.
    if (fitted.size() < 5)
    {
        const auto options = octaveOptions (fitted, 3, low, width);
        for (const auto& o : options)
            if (o.empty())
                return fallback();

        Notes chosen;
        chosen.reserve (fitted.size());

        // Depth first: the first note outermost, each note's options ascending, strictly rising notes.
        const auto build = [&] (const auto& self, size_t index) -> void
        {
            if (index == options.size())
            {
                admit (chosen);
                return;
            }
            for (auto option : options[index])
            {
                // Because the notes must strictly rise, the k-th note of every candidate is an
                // octave of fitted[k].
                if (! chosen.empty() && option <= chosen.back())
                    continue;
                chosen.push_back (option);
                self (self, index + 1);
                chosen.pop_back();
            }
        };
        build (build, 0);
    }
    else
    {
        admit (fitted);
        for (int k : { -3, -2, -1, 1, 2, 3 })
        {
            const auto moved = shifted (fitted, 12 * k);
            if (! allInMidiRange (moved) || (low >= 0 && ! allInWindow (moved, low, width)))
                continue;
            admit (moved);
        }
    }

    if (candidates.empty())
        return fallback();

    // Cheapest first. The cap keeps each chord pair at no more than maxCandidates squared
    // transition costs.
    std::sort (candidates.begin(), candidates.end(), candidateLess);
    if (candidates.size() > (size_t) maxCandidates)
        candidates.resize ((size_t) maxCandidates);
    return candidates;
}

// best[h][i] holds the cheapest total cost of any path ending at candidate i of chord h, and
// back[h][i] records which candidate of chord h-1 it came from.
std::vector<Notes> chooseVoicings (const std::vector<Notes>& inputs, int style, int target, int low, int width)
{
    if (inputs.empty())
        return {};

    std::vector<std::vector<VoicingCandidate>> candidates;
    candidates.reserve (inputs.size());
    for (const auto& input : inputs)
        candidates.push_back (scoreVoicingCandidates (input, style, target, low, width));

    std::vector<std::vector<double>> best (candidates.size());
    std::vector<std::vector<size_t>> back (candidates.size());

    for (const auto& c : candidates[0])
        best[0].push_back (c.cost);

    for (size_t h = 1; h < candidates.size(); ++h)
    {
        for (const auto& here : candidates[h])
        {
            auto lowest = std::numeric_limits<double>::infinity();
            size_t from = 0;
            for (size_t j = 0; j < candidates[h - 1].size(); ++j)
            {
                // An empty voicing on either side costs nothing to move to or from, so chords with
                // no notes do not steer the path.
                const auto t = voicingTransitionCost (here.notes, candidates[h - 1][j].notes) + best[h - 1][j];
                // The strict comparison keeps the earliest tying predecessor, which the sort made
                // the cheaper or lower-noted one.
                if (t < lowest)
                {
                    lowest = t;
                    from = j;
                }
            }
            best[h].push_back (lowest + here.cost);
            back[h].push_back (from);
        }
    }

    const auto& last = best.back();
    size_t chosen = 0;
    for (size_t i = 1; i < last.size(); ++i)
        if (last[i] < last[chosen])
            chosen = i;

    std::vector<Notes> result (candidates.size());
    // Counts h down to 0 without underflowing the unsigned index, following back links from the
    // cheapest final candidate.
    for (size_t h = candidates.size(); h-- > 0;)
    {
        result[h] = candidates[h][chosen].notes;
        if (h > 0)
            chosen = back[h][chosen];
    }
    return result;
}

namespace
{
    /** What the body search measures a candidate against: the notes as fitted, the chord before, and the
        limits of the style (the Bassist spreads wider and leaps further). */
    struct BodySearch
    {
        // Holds references, so a BodySearch must not outlive the fitted and previous lists it was
        // made from; voiceBodyLayer keeps both alive for the whole search.
        const Notes& fitted;
        const Notes& previous;
        bool bassist;
        int spanLimit, lowLimit, highLimit;
        bool useMovement;
        double fittedMean, previousMean;
        int target;
    };

    BodySearch makeBodySearch (const Notes& fitted, const Notes& previous, int style, int target)
    {
        // Style 5 gets looser limits (span 26, outer-voice moves 8 and 10) where the others use
        // 14, 5 and 6. Movement scoring is used only for style 2 with a previous chord.
        const auto bassist = style == 5;
        return { fitted, previous, bassist,
                 bassist ? 26 : 14, bassist ? 8 : 5, bassist ? 10 : 6,
                 style == 2 && ! previous.empty(),
                 meanOf (fitted), meanOf (previous), target };
    }

    /** The cost of one candidate voicing (ascending, no repeats): distance from the fitted notes and the
        chord before, span, crowded neighbours, and the Bassist's preferred spread. */
    double bodyCandidateCost (const Notes& c, const BodySearch& b)
    {
        // c must be non-empty and ascending. Dropping the lowest note below the fitted one costs
        // 1.5 per semitone, while raising the top costs only 0.3.
        const auto lo = c.front();
        const auto hi = c.back();
        const auto span = hi - lo;
        const auto mean = meanOf (c);

        auto l = 1.5 * std::max (0, b.fitted.front() - lo);
        l += 0.3 * std::max (0, hi - b.fitted.back());
        const auto w = std::abs (mean - b.fittedMean);
        l += w * (b.bassist ? 1.5 : 6.0);
        if (span > b.spanLimit)
            l += 5.0 * (span - b.spanLimit);

        double cost;
        if (b.previous.empty())
        {
            // With no previous chord, only a small extra pull toward the fitted mean is added.
            cost = l + w * (b.bassist ? 0.25 : 0.75);
        }
        else
        {
            const auto dLo = std::abs (b.previous.front() - lo);
            const auto dHi = std::abs (hi - b.previous.back());
            cost = l + 2.0 * std::abs (mean - b.previousMean);
            cost += dLo;
            cost += 1.1 * dHi;
            if (dLo > b.lowLimit)
                cost += 5.0 * (dLo - b.lowLimit);
            if (dHi > b.highLimit)
                cost += 5.5 * (dHi - b.highLimit);
        }

        cost += 14.0 * countNeighbourGaps (c, 1);
        cost += 6.0 * countNeighbourGaps (c, 2);

        if (b.bassist)
        {
            cost += 2.0 * std::abs (16 - span);
            cost += 10.0 * std::max (0, 12 - span);
            cost += 6.0 * std::max (0, span - 19);
        }

        // For style 2 with a previous chord, the shape cost is scaled down to a fifth so that
        // voice-leading distance dominates. The target pull is added after scaling, at full
        // weight.
        if (b.useMovement)
            cost = 0.2 * cost + voicingMovement (c, b.previous, false);

        if (b.target >= 0)
            cost += 3.0 * std::abs (mean - b.target);

        return cost;
    }

    /** Tries every combination of each note's octave options and keeps the cheapest voicing that keeps
        all notes apart; the fitted notes when none does. */
    Notes searchBodyOctaves (const std::vector<Notes>& options, const BodySearch& b)
    {
        // Walks every combination like an odometer, with pick holding one option index per note.
        // It needs n of at least 1 and no empty option list, which voiceBodyLayer guarantees.
        const auto n = b.fitted.size();
        auto bestCost = std::numeric_limits<double>::infinity();
        Notes best;
        std::vector<size_t> pick (n, 0);
        Notes combination (n);

        for (;;)
        {
            for (size_t k = 0; k < n; ++k)
                combination[k] = options[k][pick[k]];

            const auto c = normaliseNotes (combination);
            // Combinations where two notes land on the same pitch shrink when normalised and are
            // skipped.
            if (c.size() == n)
            {
                const auto cost = bodyCandidateCost (c, b);

                if (cost < bestCost)
                {
                    bestCost = cost;
                    best = c;
                }
            }

            // The last note's options change fastest.
            size_t k = n;
            while (k > 0)
            {
                --k;
                if (++pick[k] < options[k].size())
                    break;
                pick[k] = 0;
                // The first counter wrapping means every combination has been visited. The fitted
                // notes are returned when no combination kept all notes apart.
                if (k == 0)
                    return best.empty() ? b.fitted : best;
            }
        }
    }

    /** Too many combinations for a Bassist body: raises one note at a time by an octave and keeps the
        spread closest to the Bassist's. */
    Notes raiseOneBassistNote (const Notes& fitted, int low, int width)
    {
        // Tries raising each note by an octave in turn. A raise past 127 is dropped by
        // normalising, changes the size and is skipped. The score favours a span near 16. Example
        // {48,52,55}: raising 52 gives {48,55,64}, span 16, score 0, which beats {52,55,60} (24)
        // and {48,52,67} (3).
        int bestScore = std::numeric_limits<int>::max();
        Notes best;
        for (size_t k = 0; k < fitted.size(); ++k)
        {
            auto raised = fitted;
            raised[k] += 12;
            const auto c = normaliseNotes (raised);
            if (c.size() != fitted.size() || (low >= 0 && ! allInWindow (c, low, width)))
                continue;
            const auto span = spanOf (c);
            const auto score = 4 * std::max (0, 12 - span) + std::abs (16 - span) + 3 * std::max (0, span - 19);
            if (score < bestScore)
            {
                bestScore = score;
                best = c;
            }
        }
        return best.empty() ? fitted : best;
    }

    /** A Smooth body of five or more notes moves only as a block, by whole octaves. */
    Notes shiftBodyAsBlock (const BodySearch& b, int low, int width)
    {
        auto bestCost = std::numeric_limits<double>::infinity();
        Notes best;
        // Tries shifts of up to two octaves either way, charging 0.5 per octave moved plus drift
        // from the fitted and previous means. When no shift fits the range and window, the fitted
        // notes stay unchanged.
        for (int i = -2; i <= 2; ++i)
        {
            const auto c = shifted (b.fitted, 12 * i);
            if (! allInMidiRange (c) || ! allInWindow (c, low, width))
                continue;
            const auto mean = meanOf (c);
            auto cost = 0.5 * std::abs (i);
            cost += 2.5 * std::abs (mean - b.fittedMean);
            if (! b.previous.empty())
                cost += 2.5 * std::abs (mean - b.previousMean);
            if (b.useMovement)
                cost = voicingMovement (c, b.previous, false) + 0.2 * cost;
            if (b.target >= 0)
                cost += 3.0 * std::abs (mean - b.target);
            if (cost < bestCost)
            {
                bestCost = cost;
                best = c;
            }
        }
        return best.empty() ? b.fitted : best;
    }
}

Notes voiceBodyLayer (const Notes& body, const Notes& previous, int style, int target, int low, int width)
{
    if (body.empty())
        return {};

    // The body is first gathered into the octave above low; a negative low leaves the notes where
    // they are, only normalised.
    const auto fitted = fitToOctave (body, low);
    if (fitted.empty())
        return {};

    const auto search = makeBodySearch (fitted, previous, style, target);

    if (fitted.size() >= 5 && ! search.bassist)
        return shiftBodyAsBlock (search, low, width);

    // Each note gets up to five positions (reach 2). A chord of five notes has at most 3125
    // combinations, so only a Bassist body of six or more notes can exceed the 4096 limit. Other
    // styles reach that point with at most four notes.
    const auto options = octaveOptions (fitted, 2, low, width);
    double product = 1.0;
    for (const auto& o : options)
    {
        if (o.empty())
            return fitted;
        product *= (double) o.size();
    }

    if (product <= 4096.0)
        return searchBodyOctaves (options, search);

    return search.bassist ? raiseOneBassistNote (fitted, low, width) : fitted;
}

Notes refineBodyVoicing (const Notes& body, const Notes& previous, bool topTerm, int low, int width, int target)
{
    // Lists under two notes cannot crowd and are returned as fitted.
    auto w = fitNotesToWindow (body, low, width);
    if (w.size() < 2)
        return w;

    const auto orig = w;
    const auto origMean = meanOf (orig);
    const auto origSpan = spanOf (orig);

    auto crowd = crowdOf (w);
    // Each pass tries moving either note of every pair less than 3 apart by an octave. It keeps
    // the move that lowers crowding most, with ties settled by cost. At most 8 passes run.
    for (int pass = 0; pass < 8 && crowd > 0; ++pass)
    {
        auto bestCrowd = crowd;
        auto bestCost = std::numeric_limits<double>::infinity();
        Notes best;
        bool found = false;

        for (size_t i = 0; i < w.size(); ++i)
        {
            for (size_t j = i + 1; j < w.size() && w[j] - w[i] < 3; ++j)
            {
                for (auto index : { i, j })
                {
                    for (int move : { -12, 12 })
                    {
                        const auto moved = w[index] + move;
                        if (moved < 0 || moved > 127 || (low >= 0 && ! isInWindow (moved, low, width)))
                            continue;
                        auto c = w;
                        c[index] = moved;
                        c = normaliseNotes (c);
                        if (c.size() != w.size() || (low >= 0 && ! allInWindow (c, low, width)))
                            continue;
                        const auto cCrowd = crowdOf (c);
                        // Only moves that strictly lower crowding are considered, so each pass
                        // makes progress. The loop stops as soon as no move helps.
                        if (cCrowd >= crowd)
                            continue;

                        const auto mean = meanOf (c);
                        // Example with no previous chord or target: {60,61,64} has mean 61.67 and
                        // span 4. Moving 60 up to 72 gives {61,64,72}: mean drift 4 costs 16 and 7
                        // extra span costs 14, for 30. That beats moving 61 up (34), 61 down (38)
                        // and 60 down (40).
                        auto cost = 4.0 * std::abs (mean - origMean);
                        cost += 2.0 * std::max (0, spanOf (c) - origSpan);
                        cost += previous.empty() ? 0.0 : voicingMovement (c, previous, topTerm);
                        if (target >= 0)
                            cost += 0.25 * std::abs (mean - target);

                        if (cCrowd < bestCrowd || (cCrowd == bestCrowd && cost < bestCost))
                        {
                            bestCrowd = cCrowd;
                            bestCost = cost;
                            best = std::move (c);
                            found = true;
                        }
                    }
                }
            }
        }

        if (! found)
            break;
        w = best;
        crowd = crowdOf (w);
    }
    return w;
}
}
