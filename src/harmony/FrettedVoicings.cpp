/*
 * Picks the lowest-cost fingering of a chord on a six-string guitar or a four-string bass and
 * turns it into the ascending notes it sounds. shapeOf condenses a fret array into a FrettedShape.
 * scoreGuitarShape and scoreBassShape turn that shape into a cost, where lower is better, or into
 * rejected. FingeringSearch walks each string's options depth first, asking a Rules object
 * (GuitarRules or BassRules) whether to go on, what a finished fingering scores and how low a
 * partial one could still score. The public functions build the chord and previous-voicing facts,
 * run the search through runSearch and convert the winner with notesOf, or score one given
 * fingering directly.
 */
#include "harmony/FrettedVoicings.h"

#include "harmony/VoicingSearchSupport.h"

#include <algorithm>
#include <cstdlib>

using namespace VoicingSearchSupport;

namespace
{
    // Marks a string that does not sound: as a fret value in fingerings, and as both fret and note
    // in FretOption.
    constexpr int muted = -1;

    /** One way to treat a string: muted (fret and note -1), open (fret 0) or stopped at a fret. */
    struct FretOption
    {
        int fret;
        int note;
    };
    // Largest allowed distance between the lowest and highest fretted strings; open strings never
    // count towards it.
    constexpr int maxFretSpan = 5;
    // A bass shape with more sounding notes than this is rejected.
    constexpr int maxBassNotes = 3;
    // Intervals above the root (bit n for n semitones). The guitar charges them when the chord
    // holds them and the shape lacks them; the bass charges every note that plays one.
    constexpr unsigned colourTones = bit (1) | bit (2) | bit (5) | bit (9);

    /** One fingering as the scores see it. */
    template <std::size_t numStrings>
    struct FrettedShape
    {
        std::array<int, numStrings> notes {};   // sounding notes, ascending
        // Number of sounding strings; only notes[0..count) hold meaningful values.
        int count = 0;
        // minFret and span cover fretted strings only and stay 0 when every sounding string is
        // open. interiorMutes counts muted strings strictly between the lowest and highest
        // sounding ones.
        int minFret = 0, span = 0, interiorMutes = 0;
        int lowestStringIndex = -1, lowestStringNote = 0;   // the lowest sounding string
        bool anyOpen = false, repeatedNote = false;
        // One bit per interval above the root that sounds; intervalCounts says how many strings
        // play each interval.
        unsigned intervals = 0;
        std::array<int, 12> intervalCounts {};

        bool has (unsigned wanted) const noexcept { return (intervals & wanted) != 0; }
    };

    // Builds the shape in one pass from the lowest string up, then sorts the notes. Example with
    // the guitar tuning: frets {-1, 3, 2, 0, 1, 0} sound 48, 52, 55, 60 and 64. The lowest
    // sounding string is index 1 with note 48. The fretted strings 3, 2 and 1 give minFret 1 and
    // span 2, and anyOpen is set. No string between index 1 and 5 is muted, so interiorMutes is 0.
    template <std::size_t numStrings>
    FrettedShape<numStrings> shapeOf (const std::array<int, numStrings>& frets,
                                      const std::array<int, numStrings>& tuning, int rootPitchClass) noexcept
    {
        FrettedShape<numStrings> shape;
        // highFret -1 means no fretted string has been seen yet. Open strings never touch lowFret
        // or highFret, so an all-open shape keeps minFret and span at 0.
        int lowFret = 0, highFret = -1, highestString = -1;

        for (int i = 0; i < (int) numStrings; ++i)
        {
            if (frets[(size_t) i] < 0)
                continue;

            const auto fret = frets[(size_t) i];
            const auto note = tuning[(size_t) i] + fret;
            shape.notes[(size_t) shape.count++] = note;

            // Strings are visited lowest first, so the first sounding string is the lowest one. It
            // is recorded here because after sorting, notes[0] may come from a higher string
            // (string 0 at fret 12 sounds 52, above string 1 open at 45).
            if (shape.lowestStringIndex < 0)
            {
                shape.lowestStringIndex = i;
                shape.lowestStringNote = note;
            }

            highestString = i;

            if (fret == 0)
            {
                shape.anyOpen = true;
            }
            else if (highFret < 0)
            {
                lowFret = highFret = fret;
            }
            else
            {
                lowFret = std::min (lowFret, fret);
                highFret = std::max (highFret, fret);
            }

            const auto interval = intervalOf (note, rootPitchClass);
            shape.intervals |= bit (interval);
            ++shape.intervalCounts[(size_t) interval];
        }

        if (highFret > 0)
        {
            shape.minFret = lowFret;
            shape.span = highFret - lowFret;
        }

        // Only strings strictly between the lowest and highest sounding ones count. With nothing
        // sounding, both indices are -1 and the loop does not run.
        for (int i = shape.lowestStringIndex + 1; i < highestString; ++i)
            if (frets[(size_t) i] < 0)
                ++shape.interiorMutes;

        sortNotes (shape.notes.data(), shape.count);

        // Repeats are looked for only after sorting, where equal notes sit side by side.
        for (int i = 1; i < shape.count; ++i)
            if (shape.notes[(size_t) i] == shape.notes[(size_t) i - 1])
                shape.repeatedNote = true;

        return shape;
    }

    // Distance from the shape's mean note to a centre note, passed through truncated.
    template <std::size_t numStrings>
    int absoluteMeanDistance (const FrettedShape<numStrings>& shape, double centre) noexcept
    {
        return truncated (std::abs (meanOf (shape.notes.data(), shape.count) - centre));
    }

    // The fewest notes a guitar fingering may sound: three, or chord.count when that is smaller.
    int guitarMinimumNotes (const ChordTones& chord) noexcept
    {
        return std::min (3, chord.count);
    }

    // Rejects first. Then it adds costs for hand position, missing chord groups, doubled intervals
    // and distance from the previous voicing, and subtracts bonuses for a root in the bass and
    // open strings. Example: minFret 1, span 2 and no interior mutes start the score at 2 * 1 + 12
    // * 2 = 26.
    int scoreGuitarShape (const FrettedShape<6>& shape, const ChordTones& chord, const PreviousVoicing& previous) noexcept
    {
        if (shape.count == 0 || shape.repeatedNote || shape.span > maxFretSpan
            || shape.count < guitarMinimumNotes (chord))
            return rejected;

        const auto& notes = shape.notes;
        // Spans above 4 pay a further 24 per fret, so span 5 costs 60 + 24 = 84 instead of 60.
        auto score = 2 * shape.minFret + 12 * shape.span + 24 * std::max (0, shape.span - 4)
                     + 14 * shape.interiorMutes;

        // Sounding all six strings pays 22.
        if (shape.count == 6)
            score += 22;

        if (chord.has (bit (0)) && ! shape.has (bit (0)))
            score += 45;

        if (chord.has (thirds) && ! shape.has (thirds))
            score += 55;

        if (chord.has (sevenths) && ! shape.has (sevenths))
            score += 28;

        // A missing fifth costs 8 when the chord has a third and 18 when it has none.
        if (chord.has (anyFifth) && ! shape.has (anyFifth))
            score += chord.has (thirds) ? 8 : 18;

        // Each colour interval the chord holds but the shape lacks pays 10.
        score += 10 * countBits (chord.intervals & colourTones & ~shape.intervals);

        // Each doubling beyond the first pays by interval: 2 for the root, 5 for any fifth, 14 for
        // anything else. Two roots plus two fifths add 2 + 5 = 7.
        for (int interval = 0; interval < 12; ++interval)
        {
            const auto extra = shape.intervalCounts[(size_t) interval] - 1;

            if (extra > 0)
                score += extra * (interval == 0 ? 2 : (anyFifth & bit (interval)) != 0 ? 5 : 14);
        }

        // A root as the lowest sounding note earns 14; a root that sounds only higher up pays 8.
        if (intervalOf (notes[0], chord.rootPitchClass) == 0)
            score -= 14;
        else if (shape.has (bit (0)))
            score += 8;

        // A further 8 comes off when the lowest sounding string is one of the three lowest and
        // plays a root.
        if (shape.lowestStringIndex < 3 && intervalOf (shape.lowestStringNote, chord.rootPitchClass) == 0)
            score -= 8;

        if (shape.anyOpen && shape.minFret <= 3)
            score -= 4;

        // Positions above fret 7 pay 6 per fret beyond it: minFret 10 adds 60 - 42 = 18.
        if (shape.minFret > 7)
            score += 6 * shape.minFret - 42;

        // With a previous voicing, cost grows with the doubled nearestDistanceSum plus the gap
        // between the two lowest notes. Without one, the mean note is drawn towards 55.
        if (previous.exists())
            score += 2 * previous.nearestDistanceSum (notes.data(), shape.count) + std::abs (notes[0] - previous.first);
        else
            score += absoluteMeanDistance (shape, 55.0);

        return score;
    }

    // Rejects empty, overfull, repeated or overstretched shapes. The score then rests mostly on
    // the lowest note's relation to the root, the chord groups the upper notes add, colour tones
    // charged per note, and movement from the previous voicing.
    int scoreBassShape (const FrettedShape<4>& shape, const ChordTones& chord, const PreviousVoicing& previous) noexcept
    {
        if (shape.count == 0 || shape.count > maxBassNotes || shape.repeatedNote || shape.span > maxFretSpan)
            return rejected;

        const auto& notes = shape.notes;
        const auto c = shape.count;
        const auto lowestIsRoot = intervalOf (notes[0], chord.rootPitchClass) == 0;
        // Interior mutes and span cost 10 each; spans beyond 4 pay another 24 per fret.
        auto score = 10 * (shape.interiorMutes + shape.span) + 24 * std::max (0, shape.span - 4);

        // Positions above fret 12 pay 5 per fret beyond it: minFret 14 adds 70 - 60 = 10.
        if (shape.minFret > 12)
            score += 5 * shape.minFret - 60;

        if (c == 1)
            score += 10;

        // Three notes cost 14 when the lowest is at least 48, and 55 below that.
        if (c == 3)
            score += notes[0] >= 48 ? 14 : 55;

        // Below note 43, a gap under 7 between the two lowest notes pays 45. A gap of 7 to 11 pays
        // 24 unless the bottom note is a root.
        if (c >= 2 && notes[0] < 43)
        {
            const auto gap = notes[1] - notes[0];

            if (gap < 7)
                score += 45;
            else if (gap < 12 && ! lowestIsRoot)
                score += 24;
        }

        // A root at the bottom earns 46. Otherwise the shape pays 8 if a root sounds higher up and
        // 115 if no root sounds at all.
        if (lowestIsRoot)
            score -= 46;
        else
            score += shape.has (bit (0)) ? 8 : 115;

        if (shape.lowestStringIndex < 2 && intervalOf (shape.lowestStringNote, chord.rootPitchClass) == 0)
            score -= 18;

        // A sounding perfect fifth earns 12. Without one, a chord that has a perfect fifth pays 10
        // when the shape is a single note or has neither third nor seventh.
        if (shape.has (perfectFifth))
            score -= 12;
        else if (chord.has (perfectFifth) && (c == 1 || ! shape.has (thirds | sevenths)))
            score += 10;

        if (chord.has (thirds))
        {
            if (shape.has (thirds))
            {
                score -= 12;

                // Each third within an octave of the lowest note pays 18, which offsets the 12
                // bonus above.
                for (int i = 0; i < c; ++i)
                    if (notes[(size_t) i] - notes[0] < 12 && (thirds & bit (intervalOf (notes[(size_t) i], chord.rootPitchClass))) != 0)
                        score += 18;
            }
            else if (chord.has (sevenths) || ! shape.has (perfectFifth))
            {
                // A missing chord third pays 20 only when the chord also has a seventh or the
                // shape lacks a perfect fifth.
                score += 20;
            }
        }

        if (chord.has (sevenths))
            score += shape.has (sevenths) ? -10 : 18;

        if (chord.has (alteredFifths))
            score += shape.has (alteredFifths) ? -18 : 24;

        for (int interval = 0; interval < 12; ++interval)
        {
            const auto extra = shape.intervalCounts[(size_t) interval] - 1;

            // Doublings pay 2 for the root, 8 for interval 7 and 18 for any other interval.
            if (extra > 0)
                score += extra * (interval == 0 ? 2 : interval == 7 ? 8 : 18);
        }

        // Every note on a colour interval pays 18, even a single one.
        for (int interval = 0; interval < 12; ++interval)
            if ((colourTones & bit (interval)) != 0)
                score += 18 * shape.intervalCounts[(size_t) interval];

        if (previous.exists())
        {
            // Lowest-note jumps over 12 pay 6 per semitone minus 48 on top of the doubled
            // distance. d 15 adds 30 + 12 = 42, while d 12 adds 24.
            const auto d = std::abs (notes[0] - previous.first);
            score += 2 * previous.nearestDistanceSum (notes.data(), c) + 2 * d + (d > 12 ? 4 * d - 48 : 0);
        }
        else
        {
            // Without a previous voicing, the mean note is drawn towards 43.
            score += absoluteMeanDistance (shape, 43.0);
        }

        return score;
    }

    /** Depth-first walk over one option per string, lowest string first: muted, then the frets that
        play a chord tone, lowest first. Equal scores keep the fingering met first. A branch is cut only
        where the rules say no completion can score strictly below the best so far (or every completion
        would be rejected), so the cuts never change the winner.
        Everything lives in fixed arrays: nothing is allocated while it runs. */
    template <std::size_t numStrings, typename Rules>
    class FingeringSearch
    {
    public:
        // Lists each string's options: muted first, then every fret up to highestFret whose pitch
        // class is in the chord, lowest fret first. reachableFrom starts with each string's own
        // intervals.
        FingeringSearch (const std::array<int, numStrings>& tuningIn, int highestFret, const Rules& rulesIn) noexcept
            : tuning (tuningIn), rules (rulesIn)
        {
            frets.fill (muted);

            for (size_t s = 0; s < numStrings; ++s)
            {
                auto& count = optionCounts[s];
                // Each row has bassHighestFret + 2 slots: one for muted plus frets
                // 0..bassHighestFret. That also covers the guitar's lower highest fret.
                options[s][(size_t) count++] = { muted, muted };

                for (int fret = 0; fret <= highestFret; ++fret)
                {
                    const auto note = tuning[s] + fret;

                    if ((rules.chord.pitchClasses & bit (pitchClass (note))) != 0)
                    {
                        options[s][(size_t) count++] = { fret, note };
                        reachableFrom[s] |= bit (intervalOf (note, rules.chord.rootPitchClass));
                    }
                }
            }

            // Folding down from the top string makes reachableFrom[s] the intervals string s or
            // any string above it can add. If string 5 can add only the root and string 4 only a
            // third, reachableFrom[4] holds both.
            for (auto s = (int) numStrings - 2; s >= 0; --s)
                reachableFrom[(size_t) s] |= reachableFrom[(size_t) s + 1];
        }

        /** False when every fingering was rejected. */
        bool run() noexcept
        {
            // Starts at the lowest string with nothing sounding and no fretted string yet
            // (highFret -1).
            visit (0, 0, 0, -1);
            return bestScore != rejected;
        }

        // Meaningful only after run has returned true.
        std::array<int, numStrings> bestFrets {};
        int bestScore = rejected;

    private:
        // For each option of this string, the walk first skips any note a lower string already
        // sounds. It then updates the sounding count and fretted range and lets canGoOn cut the
        // branch. Finally it scores a full fingering, or recurses when lowerBound is still
        // strictly below the best. Only strict improvements replace the best, so ties keep the
        // earlier fingering.
        void visit (int string, int soundingSoFar, int lowFret, int highFret) noexcept
        {
            const auto s = (size_t) string;
            const auto last = string + 1 == (int) numStrings;

            for (int o = 0; o < optionCounts[s]; ++o)
            {
                const auto [fret, note] = options[s][(size_t) o];
                auto sounding = soundingSoFar, low = lowFret, high = highFret;

                if (fret != muted)
                {
                    // Skipping the duplicate here avoids building fingerings the scorers would
                    // reject for repeatedNote.
                    if (soundsBelow (string, note))
                        continue;

                    ++sounding;

                    // Open strings leave the fretted range alone, matching shapeOf.
                    if (fret > 0)
                    {
                        low = high < 0 ? fret : std::min (low, fret);
                        high = std::max (high, fret);
                    }
                }

                frets[s] = fret;

                // The span passed is 0 until some string is fretted.
                if (! rules.canGoOn (string, sounding, high < 0 ? 0 : high - low))
                    continue;

                if (last)
                {
                    const auto candidate = rules.score (frets);

                    if (candidate < bestScore)
                    {
                        bestScore = candidate;
                        bestFrets = frets;
                    }
                }
                else if (rules.lowerBound (frets, reachableFrom[s + 1]) < bestScore)
                {
                    // The bound was given reachableFrom[s + 1]: the intervals the undecided
                    // strings above can still bring.
                    visit (string + 1, sounding, low, high);
                }
            }

            frets[s] = muted;   // strings above the one being decided always read as muted
        }

        // Only lower strings are checked; strings above this one still read as muted.
        bool soundsBelow (int string, int note) const noexcept
        {
            for (size_t lower = 0; lower < (size_t) string; ++lower)
                if (frets[lower] != muted && tuning[lower] + frets[lower] == note)
                    return true;

            return false;
        }

        // Both references must outlive the search; runSearch creates and finishes it within one
        // call.
        const std::array<int, numStrings>& tuning;
        const Rules& rules;
        std::array<std::array<FretOption, bassHighestFret + 2>, numStrings> options {};
        std::array<int, numStrings> optionCounts {};
        std::array<unsigned, numStrings> reachableFrom {};   // intervals the strings from here up can add
        std::array<int, numStrings> frets {};
    };

    struct GuitarRules
    {
        // Cuts when the fretted span is already too wide, or when sounding every remaining string
        // still could not reach the minimum. Example: with at least three chord notes, deciding
        // string 3 with nothing sounding leaves 6 - 1 - 3 = 2 strings, and 0 + 2 < 3 stops the
        // branch.
        bool canGoOn (int string, int sounding, int span) const noexcept
        {
            return sounding + ((int) guitarTuning.size() - 1 - string) >= guitarMinimumNotes (chord) && span <= maxFretSpan;
        }

        int score (const GuitarFingering& frets) const noexcept
        {
            return scoreGuitarShape (shapeOf (frets, guitarTuning, chord.rootPitchClass), chord, previous);
        }

        /** No completion of the strings decided so far (the others muted) can score below this:
            every term is taken at its best case given what is fixed already. */
        int lowerBound (const GuitarFingering& frets, unsigned stillReachable) const noexcept
        {
            // Penalties already fixed by the decided strings are counted as they stand. A chord
            // group counts as missing only when neither the sounding strings nor stillReachable
            // can supply it.
            const auto shape = shapeOf (frets, guitarTuning, chord.rootPitchClass);
            const auto highFret = shape.minFret + shape.span;
            // The final span may not exceed maxFretSpan, so the final minFret is at least highFret
            // - 5 and at least 1. A fret 9 already placed means minFret is at least 4, adding 8.
            const auto lowestMinFret = highFret > 0 ? std::max (1, highFret - maxFretSpan) : 0;
            const auto available = shape.intervals | stillReachable;
            auto bound = 2 * lowestMinFret + 12 * shape.span + 24 * std::max (0, shape.span - 4)
                         + 14 * shape.interiorMutes;

            if (chord.has (bit (0)) && (available & bit (0)) == 0)
                bound += 45;

            if (chord.has (thirds) && (available & thirds) == 0)
                bound += 55;

            if (chord.has (sevenths) && (available & sevenths) == 0)
                bound += 28;

            if (chord.has (anyFifth) && (available & anyFifth) == 0)
                bound += chord.has (thirds) ? 8 : 18;

            bound += 10 * countBits (chord.intervals & colourTones & ~available);

            for (int interval = 0; interval < 12; ++interval)
            {
                const auto extra = shape.intervalCounts[(size_t) interval] - 1;

                if (extra > 0)
                    bound += extra * (interval == 0 ? 2 : (anyFifth & bit (interval)) != 0 ? 5 : 14);
            }

            bound -= 14 + 4;   // a root at the bottom and an open string may still come

            // The 8 off for a low root is also granted while nothing sounds yet, since such a root
            // could still come.
            if (shape.lowestStringIndex < 0 || (shape.lowestStringIndex < 3
                                                && intervalOf (shape.lowestStringNote, chord.rootPitchClass) == 0))
                bound -= 8;

            if (lowestMinFret > 7)
                bound += 6 * lowestMinFret - 42;

            // Only the nearest-distance term is charged, on the notes sounding so far; the
            // lowest-note and mean-distance terms are left out.
            if (previous.exists())
                bound += 2 * previous.nearestDistanceSum (shape.notes.data(), shape.count);

            return bound;
        }

        const ChordTones& chord;
        const PreviousVoicing& previous;
    };

    struct BassRules
    {
        // The bass has no fingering rules of its own: these cuts drop only what its score rejects.
        bool canGoOn (int, int sounding, int span) const noexcept
        {
            return sounding <= maxBassNotes && span <= maxFretSpan;
        }

        int score (const BassFingering& frets) const noexcept
        {
            return scoreBassShape (shapeOf (frets, bassTuning, chord.rootPitchClass), chord, previous);
        }

        int lowerBound (const BassFingering&, unsigned) const noexcept
        {
            // No score is below INT_MIN, so the comparison against bestScore cuts nothing that
            // could still win; for the bass, only canGoOn prunes.
            return INT_MIN;
        }

        const ChordTones& chord;
        const PreviousVoicing& previous;
    };

    // Leaves winner untouched when every fingering was rejected.
    template <std::size_t numStrings, typename Rules>
    bool runSearch (const std::array<int, numStrings>& tuning, int highestFret, const Rules& rules,
                    std::array<int, numStrings>& winner) noexcept
    {
        FingeringSearch<numStrings, Rules> search (tuning, highestFret, rules);

        if (! search.run())
            return false;

        winner = search.bestFrets;
        return true;
    }

    /** The voicing a fingering sounds, ascending; the one allocation of a search. */
    template <std::size_t numStrings>
    std::vector<int> notesOf (const std::array<int, numStrings>& frets, const std::array<int, numStrings>& tuning,
                              int rootPitchClass)
    {
        // std::unique drops adjacent equal notes from the sorted shape, so the result is ascending
        // without repeats.
        auto shape = shapeOf (frets, tuning, rootPitchClass);
        const auto end = std::unique (shape.notes.begin(), shape.notes.begin() + shape.count);
        return std::vector<int> (shape.notes.begin(), end);
    }
}

// Returns empty for an empty chord or when every fingering is rejected. chord and before must live
// through the search, because the rules hold references to them.
std::vector<int> guitarVoicing (const std::vector<int>& chordNotes, int rootPitchClass, const std::vector<int>* previous)
{
    if (chordNotes.empty())
        return {};

    const ChordTones chord (chordNotes, rootPitchClass);
    const PreviousVoicing before (previous);
    GuitarFingering winner;

    if (! runSearch (guitarTuning, guitarHighestFret, GuitarRules { chord, before }, winner))
        return {};

    return notesOf (winner, guitarTuning, chord.rootPitchClass);
}

std::vector<int> bassVoicing (const std::vector<int>& chordNotes, int rootPitchClass, const std::vector<int>* previous)
{
    if (chordNotes.empty())
        return {};

    const ChordTones chord (chordNotes, rootPitchClass);
    const PreviousVoicing before (previous);
    BassFingering winner;

    if (! runSearch (bassTuning, bassHighestFret, BassRules { chord, before }, winner))
        return {};

    return notesOf (winner, bassTuning, chord.rootPitchClass);
}

// Uses the same scorer the search compares with, so the cost matches what guitarVoicing weighed
// for this fingering.
int scoreGuitarVoicing (const GuitarFingering& frets, const std::vector<int>& chordNotes, int rootPitchClass,
                        const std::vector<int>* previous)
{
    const ChordTones chord (chordNotes, rootPitchClass);
    return scoreGuitarShape (shapeOf (frets, guitarTuning, chord.rootPitchClass), chord, PreviousVoicing (previous));
}

// Same scorer as bassVoicing's search, for one given fingering.
int scoreBassVoicing (const BassFingering& frets, const std::vector<int>& chordNotes, int rootPitchClass,
                      const std::vector<int>* previous)
{
    const ChordTones chord (chordNotes, rootPitchClass);
    return scoreBassShape (shapeOf (frets, bassTuning, chord.rootPitchClass), chord, PreviousVoicing (previous));
}
