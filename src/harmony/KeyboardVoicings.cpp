/*
 * Chooses keyboard voicings in two styles, pianist and jazz, by searching every subset of notes
 * allowed in a register window. Each style's Chord type (a KeyboardChord) fixes the window, the
 * pitch classes that may be played, limits on note count and span, and how often the root may
 * repeat. Its scorer turns a NoteSet into a cost, lower being better, or into rejected.
 * SubsetSearch lists the allowed notes, walks ascending subsets of them and keeps the first lowest
 * cost. searchKeyboard wires a style to the search; scoreKeyboard sorts and de-duplicates a given
 * note list and scores it the same way.
 */
#include "harmony/KeyboardVoicings.h"

#include "harmony/VoicingSearchSupport.h"

#include <algorithm>
#include <array>
#include <cstdlib>

using namespace VoicingSearchSupport;

namespace
{
    // Upper note limit for both styles; SubsetSearch sizes its chosen and best arrays by it.
    constexpr int maxKeyboardNotes = 5;

    /** A register window around the C at or below the chord's first note. */
    struct Window
    {
        // base is firstNote rounded down to a multiple of 12, and low and high are clamped to
        // 0..127. Example: firstNote 62 with the pianist's 12 below and 24 above gives base 60,
        // low 48 and high 84.
        Window (int firstNote, int below, int above) noexcept
            : base (12 * (firstNote / 12)),
              low (std::clamp (base - below, 0, 127)),
              high (std::clamp (base + above, 0, 127))
        {
        }

        int base, low, high;
    };

    /** The limits and facts one keyboard style scores by. */
    struct KeyboardChord
    {
        // chordNotes.front() needs a non-empty list; searchKeyboard and scoreKeyboard return
        // before constructing a chord when it is empty.
        KeyboardChord (const std::vector<int>& chordNotes, int rootPitchClass, int below, int above) noexcept
            : tones (chordNotes, rootPitchClass),
              window (chordNotes.front(), below, above)
        {
        }

        ChordTones tones;
        Window window;
        // Pitch classes the search may draw notes from. It stays 0 until a style sets it, which
        // would leave no candidates.
        unsigned candidatePitchClasses = 0;
        // How many notes of the root's pitch class one set may hold; every other pitch class is
        // limited to one.
        int rootRepeats = 1;
        int minNotes = 1, maxNotes = maxKeyboardNotes, maxSpan = 0;
    };

    /** Interval facts of a set of notes, ascending and without repeats. */
    struct NoteSet
    {
        // notes points into the caller's storage and is not copied, so that array must outlive the
        // set. The constructor only tallies intervals.
        NoteSet (const int* notesIn, int countIn, int rootPitchClass) noexcept
            : notes (notesIn), count (countIn)
        {
            for (int i = 0; i < count; ++i)
            {
                const auto interval = intervalOf (notes[i], rootPitchClass);
                intervals |= bit (interval);
                ++intervalCounts[(size_t) interval];
            }
        }

        bool has (unsigned wanted) const noexcept { return (intervals & wanted) != 0; }
        // first, last, span and mean read notes[0] and notes[count - 1], so they need count > 0.
        int first() const noexcept { return notes[0]; }
        int last() const noexcept { return notes[count - 1]; }
        int span() const noexcept { return last() - first(); }
        double mean() const noexcept { return meanOf (notes, count); }

        const int* notes;
        int count;
        unsigned intervals = 0;
        std::array<int, 12> intervalCounts {};
    };

    // count == 0 is tested first, so span() is never reached on an empty set.
    bool outsideLimits (const NoteSet& set, const KeyboardChord& chord) noexcept
    {
        return set.count == 0 || set.count < chord.minNotes || set.count > chord.maxNotes
               || set.span() > chord.maxSpan;
    }

    /** Distances to the previous voicing that both keyboard styles charge for. */
    int closenessTo (const PreviousVoicing& previous, const NoteSet& set) noexcept
    {
        // The doubled nearestDistanceSum, plus three times the top-note gap and twice the
        // bottom-note gap. Moving the top by 2 and the bottom by 1 adds 6 + 2 on top of the first
        // term.
        return 2 * previous.nearestDistanceSum (set.notes, set.count) + 3 * std::abs (set.last() - previous.last)
               + 2 * std::abs (set.first() - previous.first);
    }

    //==============================================================================
    struct PianistChord : KeyboardChord
    {
        // Window of 12 below and 24 above; every chord pitch class is a candidate; the root may
        // appear twice; sets hold at least min(3, tones.count) notes and span at most 32; target
        // is the preferred note count, capped at five.
        PianistChord (const std::vector<int>& chordNotes, int rootPitchClass) noexcept
            : KeyboardChord (chordNotes, rootPitchClass, 12, 24)
        {
            candidatePitchClasses = tones.pitchClasses;
            rootRepeats = 2;
            minNotes = std::min (3, tones.count);
            maxSpan = 32;
            target = std::min (maxKeyboardNotes, tones.count);
        }

        int target;
    };

    // Cost of one chord interval the set lacks: root 34, thirds 70, sevenths 56, altered fifths
    // 42. Interval 7 costs 4 when the chord has both a third and a seventh and 16 otherwise; any
    // other interval costs 20.
    int missingTonePenalty (int interval, const ChordTones& tones) noexcept
    {
        if (interval == 0)
            return 34;

        if ((thirds & bit (interval)) != 0)
            return 70;

        if ((sevenths & bit (interval)) != 0)
            return 56;

        if ((alteredFifths & bit (interval)) != 0)
            return 42;

        if (interval == 7)
            return tones.has (thirds) && tones.has (sevenths) ? 4 : 16;

        return 20;
    }

    int scorePianistSet (const NoteSet& set, const PianistChord& chord, const PreviousVoicing& previous) noexcept
    {
        if (outsideLimits (set, chord))
            return rejected;

        const auto& tones = chord.tones;
        const auto c = set.count;
        const auto span = set.span();
        const auto low = chord.window.low;
        const auto* n = set.notes;
        // Each note above or below target costs 24: three notes against a target of 4 add 24.
        auto score = 24 * std::abs (c - chord.target);

        // A missing root pays 34; a root at the bottom earns 8.
        if (! set.has (bit (0)))
            score += 34;
        else if (intervalOf (n[0], tones.rootPitchClass) == 0)
            score -= 8;

        if (tones.has (thirds))
            score += set.has (thirds) ? -22 : 70;

        if (tones.has (sevenths))
            score += set.has (sevenths) ? -18 : 56;

        if (tones.has (alteredFifths))
            score += set.has (alteredFifths) ? -14 : 42;

        if (tones.has (perfectFifth))
            score += set.has (perfectFifth) ? -4 : tones.has (thirds) && tones.has (sevenths) ? 4 : 18;

        // This loop charges each missing chord interval again on top of the group terms above, so
        // a chord's only third left out costs 70 + 70.
        for (int interval = 0; interval < 12; ++interval)
            if (tones.has (bit (interval)) && ! set.has (bit (interval)))
                score += missingTonePenalty (interval, tones);

        if (set.intervalCounts[0] >= 2)
            score += 8;

        // The span target is 10 for one or two notes, 16 for three and 21 for more, at 2 per
        // semitone off. Four notes spanning 12 pay 2 * 9 = 18, plus 130 - 120 = 10 from the next
        // rule.
        if (c <= 2)
            score += 2 * std::abs (span - 10);
        else
            score += 2 * std::abs (span - (c == 3 ? 16 : 21));

        if (c >= 4 && span <= 12)
            score += 130 - 10 * span;

        // Spans over 26 pay 8 per semitone beyond: a span of 30 adds 32.
        if (span > 26)
            score += 8 * span - 208;

        if (c >= 2)
        {
            const auto gap = n[1] - n[0];

            // With four or more notes, a bottom gap of 7 to 14 earns 12. A gap under 5 pays 90 -
            // 18 * gap when the bottom note is within 12 of low, and 8 * (5 - gap) higher up: gap
            // 3 gives 36 or 16.
            if (c >= 4 && gap >= 7 && gap <= 14)
                score -= 12;
            else if (gap < 5)
                score += n[0] < low + 12 ? 90 - 18 * gap : 8 * (5 - gap);
        }

        // Adjacent semitones pay 48 below low + 17 and 22 above it. Whole tones below low + 12 pay
        // 24. Leaps over 16 pay 5 per extra semitone.
        for (int i = 1; i < c; ++i)
        {
            const auto a = n[i - 1], step = n[i] - a;

            if (step == 1)
                score += a < low + 17 ? 48 : 22;
            else if (step == 2 && a < low + 12)
                score += 24;
            else if (step > 16)
                score += 5 * (step - 16);
        }

        constexpr unsigned stableTones = bit (0) | thirds | perfectFifth | sevenths;

        // Two checks near the window's bottom can both hit one note. A tone outside stableTones
        // below low + 5 pays 42, and any interval other than 0 and 7 below low + 4 pays 24.
        for (int i = 0; i < c; ++i)
        {
            const auto interval = intervalOf (n[i], tones.rootPitchClass);

            if ((stableTones & bit (interval)) == 0 && n[i] < low + 5)
                score += 42;

            if (n[i] < low + 4 && interval != 0 && interval != 7)
                score += 24;
        }

        // With a previous voicing, the cost adds closeness plus the mean-note distance. Without
        // one, the mean is drawn towards low + 15 at double weight.
        if (previous.exists())
            score += closenessTo (previous, set) + truncated (std::abs (set.mean() - previous.mean));
        else
            score += truncated (2.0 * std::abs (set.mean() - (low + 15)));

        return score;
    }

    //==============================================================================
    struct JazzChord : KeyboardChord
    {
        // Window of 10 below and 9 above. The flags read intervals above the first chord note's
        // pitch class, not above rootPitchClass. Candidates add (root + 14) % 12, two semitones
        // above the root. Dominant chords without an altered fifth also add (root + 21) % 12, nine
        // semitones above it.
        JazzChord (const std::vector<int>& chordNotes, int rootPitchClass) noexcept
            : KeyboardChord (chordNotes, rootPitchClass, 10, 9)
        {
            const auto root = tones.rootPitchClass;
            const auto aboveFirst = intervalMask (chordNotes, pitchClass (chordNotes.front()));

            hasMinorThird = (aboveFirst & bit (3)) != 0;
            hasMajorThird = (aboveFirst & bit (4)) != 0;
            hasThird = hasMinorThird || hasMajorThird;
            hasSixth = (aboveFirst & bit (9)) != 0;
            hasSeventh = (aboveFirst & sevenths) != 0;
            hasPerfectFifth = (aboveFirst & perfectFifth) != 0;
            hasAlteredFifth = (aboveFirst & alteredFifths) != 0;
            hasSecond = (aboveFirst & (bit (1) | bit (2) | bit (3))) != 0;
            dominant = hasMajorThird && (aboveFirst & bit (10)) != 0;
            complete = hasThird && (hasSeventh || hasSixth);

            candidatePitchClasses = tones.pitchClasses | bit ((root + 14) % 12);

            if (dominant && ! hasAlteredFifth)
                candidatePitchClasses |= bit ((root + 21) % 12);

            constexpr unsigned dominantTensions = bit (1) | bit (3) | bit (6) | bit (8);

            // Tensions are notes 12 or more above the first note, plus, for a dominant chord,
            // notes whose distance above the first note falls in dominantTensions. Each resulting
            // pitch class is kept once, in chord order.
            for (auto note : chordNotes)
            {
                const auto above = note - chordNotes.front();

                if (above >= 12 || (dominant && (dominantTensions & bit (pitchClass (above))) != 0))
                {
                    const auto tension = pitchClass (root + above);

                    if ((tensionPitchClasses & bit (tension)) == 0)
                    {
                        tensionPitchClasses |= bit (tension);
                        tensions[(size_t) tensionCount++] = tension;
                    }
                }
            }

            // Complete chords need at least three notes. Two or more tensions allow five notes,
            // otherwise four. rootRepeats stays 1, so the root may sound once.
            minNotes = complete ? 3 : std::min (3, tones.count);
            maxNotes = tensionCount >= 2 ? 5 : 4;
            maxSpan = 30;
        }

        bool hasMinorThird, hasMajorThird, hasThird, hasSixth, hasSeventh, hasPerfectFifth, hasAlteredFifth,
             hasSecond, dominant, complete;
        std::array<int, 12> tensions {};   // pitch classes, in the order the chord's notes bring them
        int tensionCount = 0;
        unsigned tensionPitchClasses = 0;
    };

    int scoreJazzSet (const NoteSet& set, const JazzChord& chord, const PreviousVoicing& previous) noexcept
    {
        if (outsideLimits (set, chord))
            return rejected;

        const auto root = chord.tones.rootPitchClass;
        const auto c = set.count;
        const auto span = set.span();
        const auto low = chord.window.low;
        const auto* n = set.notes;
        const auto rootSounds = set.has (bit (0));
        // Only the third the chord spells counts: interval 4 for a major third, otherwise interval
        // 3 when the chord has a minor third.
        const auto thirdSounds = chord.hasMajorThird ? set.has (bit (4)) : chord.hasMinorThird && set.has (bit (3));
        const auto thirteenthSounds = set.has (bit (9));
        const auto ninthSounds = set.has (bit (1) | bit (2) | bit (3));
        // The target count is maxNotes: three notes under a limit of 4 pay 18.
        auto score = 18 * std::abs (c - chord.maxNotes);

        // Complete chords favour leaving the root out (root 34, none -22). Incomplete ones want it
        // (root -20, none 90).
        if (chord.complete)
            score += rootSounds ? 34 : -22;
        else
            score += rootSounds ? -20 : 90;

        if (chord.hasThird)
            score += thirdSounds ? -34 : 90;

        if (chord.hasSeventh)
            score += set.has (sevenths) ? -32 : 84;
        else if (chord.hasSixth)
            score += thirteenthSounds ? -22 : 48;

        // For a dominant chord, a sounding interval 9 earns 22; without it the set pays 34 unless
        // the chord has an altered fifth.
        if (chord.dominant)
        {
            score += ninthSounds ? -18 : 26;

            if (thirteenthSounds)
                score -= 22;
            else if (! chord.hasAlteredFifth)
                score += 34;
        }
        else
        {
            score += ninthSounds ? -16 : chord.hasSecond ? 22 : 8;
        }

        if (chord.hasAlteredFifth)
            score += set.has (alteredFifths) ? -24 : 56;

        // A complete chord with a perfect fifth pays 10 when the set sounds both that fifth and a
        // ninth.
        if (chord.complete && chord.hasPerfectFifth && set.has (perfectFifth) && ninthSounds)
            score += 10;

        // Each recorded tension earns 18 when its interval above the root sounds and costs 38 when
        // it does not.
        for (int t = 0; t < chord.tensionCount; ++t)
            score += set.has (bit (intervalBetween (chord.tensions[(size_t) t], root))) ? -18 : 38;

        // The span target is 14 up to three notes and 19 beyond. Sets of four or more spanning
        // under 9 pay 90 - 10 * span, and spans over 24 pay 7 per semitone beyond.
        score += 2 * std::abs (span - (c <= 3 ? 14 : 19));

        if (span < 9 && c >= 4)
            score += 90 - 10 * span;

        if (span > 24)
            score += 7 * span - 168;

        // Same step rules as the pianist's with tighter thresholds: semitones pay 36 below low + 8
        // and 12 above it, whole tones below low + 6 pay 20, and leaps over 12 pay 4 per extra
        // semitone.
        for (int i = 1; i < c; ++i)
        {
            const auto a = n[i - 1], step = n[i] - a;

            if (step == 1)
                score += a < low + 8 ? 36 : 12;
            else if (step == 2 && a < low + 6)
                score += 20;
            else if (step > 12)
                score += 4 * (step - 12);
        }

        constexpr unsigned harshLow = bit (1) | bit (2) | bit (5) | bit (6) | bit (8);
        constexpr unsigned rootlessBass = thirds | bit (9) | sevenths;

        // harshLow intervals below low + 5 pay 34. In a rootless set, a lowest note outside
        // rootlessBass pays 8.
        for (int i = 0; i < c; ++i)
        {
            const auto interval = intervalOf (n[i], root);

            if ((harshLow & bit (interval)) != 0 && n[i] < low + 5)
                score += 34;

            if (i == 0 && ! rootSounds && (rootlessBass & bit (interval)) == 0)
                score += 8;
        }

        // The mean note is always drawn towards window.base at double weight, whether or not a
        // previous voicing exists.
        score += truncated (2.0 * std::abs (set.mean() - chord.window.base));

        if (previous.exists())
        {
            // Each pitch class shared with the previous voicing earns 6 off, beyond closenessTo.
            const auto kept = pitchClassesOfIntervals (set.intervals, root) & previous.pitchClasses;
            score += closenessTo (previous, set) - 6 * countBits (kept);
        }

        return score;
    }

    //==============================================================================
    /** Depth-first walk over increasing subsets of the candidate notes: a set is scored before the
        sets that extend it and lower candidates come first, so equal scores keep the set met first.
        The walk stops a level at the first candidate beyond the span and never grows a set past its
        note limit or a pitch class past its allowed repeats; all of it lives in fixed arrays. */
    template <typename Score>
    class SubsetSearch
    {
    public:
        // Candidates are stored ascending from window.low to window.high. 128 slots suffice
        // because the window is clamped to 0..127.
        SubsetSearch (const KeyboardChord& chordIn, Score scoreIn) noexcept
            : chord (chordIn), score (scoreIn)
        {
            for (int note = chord.window.low; note <= chord.window.high; ++note)
                if ((chord.candidatePitchClasses & bit (pitchClass (note))) != 0)
                    candidates[(size_t) candidateCount++] = note;
        }

        bool run() noexcept
        {
            // With no candidates nothing is scored, and run reports false.
            if (candidateCount > 0)
                visit (0, 0);

            return bestScore != rejected;
        }

        // Only the first bestCount entries of best belong to the winner.
        std::vector<int> bestNotes() const
        {
            return std::vector<int> (best.begin(), best.begin() + bestCount);
        }

    private:
        // Scores the current prefix of chosen once it has at least minNotes notes, then extends it
        // with each later candidate. Smaller prefixes are only grown, never scored.
        void visit (int size, int nextCandidate) noexcept
        {
            if (size >= chord.minNotes)
            {
                const auto candidate = score (NoteSet (chosen.data(), size, chord.tones.rootPitchClass));

                if (candidate < bestScore)
                {
                    bestScore = candidate;
                    best = chosen;
                    bestCount = size;
                }
            }

            // No style sets maxNotes above maxKeyboardNotes, which keeps writes to chosen in
            // bounds.
            if (size >= chord.maxNotes)
                return;

            for (int i = nextCandidate; i < candidateCount; ++i)
            {
                const auto note = candidates[(size_t) i];

                // Candidates ascend, so once one lies beyond chosen[0] + maxSpan every later one
                // does too. With maxSpan 30 and chosen[0] 50, note 81 ends the level.
                if (size > 0 && note - chosen[0] > chord.maxSpan)
                    break;

                const auto pc = (size_t) pitchClass (note);
                // This uses continue rather than break because a later candidate may have a
                // different pitch class.
                const auto allowed = (int) pc == chord.tones.rootPitchClass ? chord.rootRepeats : 1;

                if (repeats[pc] >= allowed)
                    continue;

                chosen[(size_t) size] = note;
                // The count is raised before recursing and restored afterwards, so sibling
                // branches see it unchanged.
                ++repeats[pc];
                visit (size + 1, i + 1);
                --repeats[pc];
            }
        }

        const KeyboardChord& chord;
        Score score;
        std::array<int, 128> candidates {};
        int candidateCount = 0;
        std::array<int, maxKeyboardNotes> chosen {}, best {};
        std::array<int, 12> repeats {};
        // bestScore starts at rejected, so any accepted score replaces it while a rejected one,
        // never strictly lower, does not.
        int bestCount = 0, bestScore = rejected;
    };

    template <typename Chord, typename ScoreSet>
    std::vector<int> searchKeyboard (const std::vector<int>& chordNotes, int rootPitchClass,
                                     const std::vector<int>* previous, ScoreSet scoreSet)
    {
        if (chordNotes.empty())
            return {};

        const Chord chord (chordNotes, rootPitchClass);
        const PreviousVoicing before (previous);
        // The lambda captures chord and before by reference; both outlive the search inside this
        // function.
        auto scoreNode = [&] (const NoteSet& set) { return scoreSet (set, chord, before); };
        SubsetSearch<decltype (scoreNode)> search (chord, scoreNode);

        if (! search.run())
            return {};

        return search.bestNotes();
    }

    template <typename Chord, typename ScoreSet>
    int scoreKeyboard (const std::vector<int>& notes, const std::vector<int>& chordNotes, int rootPitchClass,
                       const std::vector<int>* previous, ScoreSet scoreSet)
    {
        // Rejects an empty chord here, because the Chord constructors read chordNotes.front().
        if (chordNotes.empty())
            return rejected;

        // NoteSet expects ascending notes without repeats, so {64, 60, 64} becomes {60, 64}. An
        // empty list gives count 0, which outsideLimits rejects.
        auto sorted = notes;
        std::sort (sorted.begin(), sorted.end());
        sorted.erase (std::unique (sorted.begin(), sorted.end()), sorted.end());

        const Chord chord (chordNotes, rootPitchClass);
        return scoreSet (NoteSet (sorted.data(), (int) sorted.size(), chord.tones.rootPitchClass), chord,
                         PreviousVoicing (previous));
    }
}

std::vector<int> pianistVoicing (const std::vector<int>& chordNotes, int rootPitchClass, const std::vector<int>* previous)
{
    return searchKeyboard<PianistChord> (chordNotes, rootPitchClass, previous, scorePianistSet);
}

std::vector<int> jazzVoicing (const std::vector<int>& chordNotes, int rootPitchClass, const std::vector<int>* previous)
{
    return searchKeyboard<JazzChord> (chordNotes, rootPitchClass, previous, scoreJazzSet);
}

// Builds the same PianistChord as pianistVoicing, so the cost matches what its search compared;
// notes may arrive unsorted or with repeats.
int scorePianistVoicing (const std::vector<int>& notes, const std::vector<int>& chordNotes, int rootPitchClass,
                         const std::vector<int>* previous)
{
    return scoreKeyboard<PianistChord> (notes, chordNotes, rootPitchClass, previous, scorePianistSet);
}

// Same as scorePianistVoicing but with the jazz chord setup and scorer.
int scoreJazzVoicing (const std::vector<int>& notes, const std::vector<int>& chordNotes, int rootPitchClass,
                      const std::vector<int>* previous)
{
    return scoreKeyboard<JazzChord> (notes, chordNotes, rootPitchClass, previous, scoreJazzSet);
}
