#pragma once

#include <vector>

/** Octave placement of the Body and Shimmer layers: note-list helpers, the shimmer's candidate
    voicings with their Viterbi choice across a progression, and the body's chord-by-chord search.

    Every function is pure and allocates freely; the section compiler calls them on the generation
    thread (or wherever it runs). Costs are summed in double in the order the rules state them and
    compared strictly, so the first candidate in the stated order wins a tie. */
namespace VoicingSearch
{
    using Notes = std::vector<int>;

    /** Notes outside 0..127 dropped, sorted ascending, repeats removed. */
    Notes normaliseNotes (const Notes& notes);

    /** Every note moved to its pitch class above anchor (clamped to 0..127), then normalised.
        A negative anchor only normalises. */
    Notes fitToOctave (const Notes& notes, int anchor);

    /** Every note moved by octaves into [low, low + width); narrow windows fall back to
        fitToOctave. A negative low only normalises. */
    Notes fitNotesToWindow (const Notes& notes, int low, int width);

    /** True when low < 0 (no window) or low <= note < low + max (width, 1). */
    bool isInWindow (int note, int low, int width);

    /** Arithmetic mean of the notes (0 for an empty list). */
    double meanOf (const Notes& notes);

    /** One possible voicing of a chord with its own cost. */
    struct VoicingCandidate
    {
        Notes notes;
        double cost = 0.0;
    };

    /** Most candidates kept per chord, so a chord pair costs at most 64 x 64 transitions. */
    constexpr int maxCandidates = 64;

    /** Picks one voicing per chord along the cheapest path through every chord's candidates. */
    std::vector<Notes> chooseVoicings (const std::vector<Notes>& inputs, int style, int target, int low, int width);

    /** A chord's candidate voicings ordered by cost, then notes; never empty, at most maxCandidates. */
    std::vector<VoicingCandidate> scoreVoicingCandidates (const Notes& input, int style, int target, int low, int width);

    /** The cost of a candidate on its own, measured against the fitted reference voicing. */
    double voicingCost (const Notes& candidate, const Notes& reference, int style, int target);

    /** The cost of moving from the previous voicing to the next one. */
    double voicingTransitionCost (const Notes& next, const Notes& previous);

    /** Voice-leading distance between two voicings, rewarding held notes. */
    double voicingMovement (const Notes& next, const Notes& previous, bool topTerm);

    /** Octave search of a Smooth (2) or Bassist (5) body against the previous chord's body. */
    Notes voiceBodyLayer (const Notes& body, const Notes& previous, int style, int target, int low, int width);

    /** Moves single notes by an octave, at most 8 times, until no two notes lie closer than 3 semitones. */
    Notes refineBodyVoicing (const Notes& body, const Notes& previous, bool topTerm, int low, int width, int target);
}
