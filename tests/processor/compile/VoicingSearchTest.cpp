#include "processor/compile/VoicingSearch.h"

#include <gtest/gtest.h>

using namespace VoicingSearch;

namespace
{
    struct NoteListCase
    {
        const char* name;
        Notes input;
        int low, width;
        Notes expected;
    };
}

TEST (VoicingSearch, NoteListHelpersKeepNotesInRangeSortedAndUnique)
{
    EXPECT_EQ (normaliseNotes ({ 130, 64, -1, 60, 64 }), (Notes { 60, 64 }));

    const NoteListCase octaveCases[] {
        { "pitch classes above the anchor", { 50, 75, 200 }, 60, 0, { 62, 63 } },
        { "clamped at the top and merged", { 71, 67 }, 120, 0, { 127 } },
        { "no anchor only normalises", { 75, 50, 75, -3 }, -1, 0, { 50, 75 } },
    };
    for (const auto& c : octaveCases)
        EXPECT_EQ (fitToOctave (c.input, c.low), c.expected) << c.name;

    const NoteListCase windowCases[] {
        { "moved by octaves into the window", { 30, 100, 70 }, 48, 24, { 54, 64, 70 } },
        { "narrow window folds to the octave", { 30, 100, 70 }, 48, 12, { 52, 54, 58 } },
        { "no window only normalises", { 100, 30, 30 }, -1, 24, { 30, 100 } },
        // 119 cannot rise into [120, 144) without leaving the MIDI range: its class goes to 120 + 11, clamped.
        { "unreachable note placed by pitch class", { 5, 119 }, 120, 24, { 125, 127 } },
    };
    for (const auto& c : windowCases)
        EXPECT_EQ (fitNotesToWindow (c.input, c.low, c.width), c.expected) << c.name;

    EXPECT_TRUE (isInWindow (71, 48, 24));
    EXPECT_FALSE (isInWindow (72, 48, 24));
    EXPECT_TRUE (isInWindow (48, 48, 0));   // a zero width still admits the low note
    EXPECT_FALSE (isInWindow (49, 48, 0));
    EXPECT_TRUE (isInWindow (3, -1, 0));
}

TEST (VoicingSearch, MovementAndTransitionCosts)
{
    struct Case
    {
        const char* name;
        Notes next, previous;
        bool topTerm;
        double expected;
    };
    const Case movementCases[] {
        { "C to F: 0 + 1 + 2, one held note", { 60, 64, 67 }, { 60, 65, 69 }, false, 3.0 - 48.0 },
        { "steps under 6 cost their size", { 60 }, { 65 }, false, 5.0 },
        { "6 to 9 semitones: 5d - 20", { 60 }, { 68 }, false, 20.0 },
        { "10 and more: 13d - 92", { 60 }, { 70 }, false, 38.0 },
        // Shorter list slid along the longer: best offset 0 (0 + 3) plus 18 per missing note; the top note 67
        // is kept, so the new 64 below it (class not in the previous chord) costs 14 x 3.
        { "sliding with the top term", { 60, 64, 67, 72 }, { 60, 67 }, true, 39.0 + 42.0 - 96.0 },
        { "same sizes drop the smallest top value", { 62, 65, 67 }, { 55, 60, 67 }, true, 20.0 + 70.0 - 48.0 },
        { "top term off", { 62, 65, 67 }, { 55, 60, 67 }, false, 20.0 - 48.0 },
        { "empty side", {}, { 60 }, true, 0.0 },
    };
    for (const auto& c : movementCases)
        EXPECT_DOUBLE_EQ (voicingMovement (c.next, c.previous, c.topTerm), c.expected) << c.name;

    // Movement -45, leaps 0 and 2, one held note.
    EXPECT_DOUBLE_EQ (voicingTransitionCost ({ 60, 64, 67 }, { 60, 65, 69 }), -45.0 + 1.0 - 24.0);
    // Octave jump of both notes: 128 movement, 12 for the leaps, 56 + 56 for leaps over 5, two moved classes.
    EXPECT_DOUBLE_EQ (voicingTransitionCost ({ 72, 76 }, { 60, 64 }), 128.0 + 12.0 + 112.0 - 16.0);
    EXPECT_DOUBLE_EQ (voicingTransitionCost ({}, { 60, 64 }), 0.0);
    EXPECT_DOUBLE_EQ (voicingTransitionCost ({ 60 }, {}), 0.0);
}

TEST (VoicingSearch, CandidateCost)
{
    struct Case
    {
        const char* name;
        Notes candidate, reference;
        int style, target;
        double expected;
    };
    const Case cases[] {
        { "empty", {}, { 60 }, 2, 60, 0.0 },
        { "single note: distance to the reference mean and to the target", { 62 }, { 60, 64, 68 }, 0, 70, 3.0 + 0.35 * 8 },
        // mean 66.25 against 64; span 14: over 4, octave over 2; Smooth adds 16 + 16 and 2 x 6 for the wider span.
        { "Smooth spread", { 60, 64, 67, 74 }, { 60, 64, 68 }, 2, -1, 3.375 + 32.0 + 12.0 + 16.0 + 20.0 },
        { "Pianist counts over twice", { 60, 64, 67, 74 }, { 60, 64, 68 }, 4, -1, 3.375 + 8.0 + 20.0 },
        { "whole tone pair", { 60, 62 }, { 60, 62 }, 0, -1, 18.0 },
        { "Jazz rewards a narrower voicing", { 60, 64 }, { 60, 67 }, 6, -1, 2.25 - 3.75 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (voicingCost (c.candidate, c.reference, c.style, c.target), c.expected) << c.name;
}

TEST (VoicingSearch, CandidateLists)
{
    const auto notesOf = [] (const std::vector<VoicingCandidate>& list)
    {
        std::vector<Notes> result;
        for (const auto& c : list)
            result.push_back (c.notes);
        return result;
    };

    {
        // 60 may sit at 48 or 60, 64 at 52 or 64 within [48, 72); 60 then 52 is not ascending.
        const auto list = scoreVoicingCandidates ({ 60, 64 }, 0, -1, 48, 24);
        EXPECT_EQ (notesOf (list), (std::vector<Notes> { { 60, 64 }, { 48, 52 }, { 48, 64 } }));
        EXPECT_DOUBLE_EQ (list[1].cost, 18.0);
        EXPECT_DOUBLE_EQ (list[2].cost, 9.0 + 36.0 + 40.0);
    }
    {
        // 48 and 72 cost the same 18 + 4.2: the lower notes come first.
        const auto list = scoreVoicingCandidates ({ 60 }, 0, 60, 48, 36);
        ASSERT_EQ (list.size(), 3u);
        EXPECT_EQ (notesOf (list), (std::vector<Notes> { { 60 }, { 48 }, { 72 } }));
        EXPECT_EQ (list[1].cost, list[2].cost);
    }
    {
        const auto list = scoreVoicingCandidates ({}, 2, 60, 48, 24);
        ASSERT_EQ (list.size(), 1u);
        EXPECT_TRUE (list[0].notes.empty());
        EXPECT_EQ (list[0].cost, 0.0);
    }
    {
        // Every placement of C C# D in [48, 72) keeps a semitone pair: the fitted notes are the only candidate.
        const auto list = scoreVoicingCandidates ({ 60, 61, 62 }, 0, -1, 48, 24);
        ASSERT_EQ (list.size(), 1u);
        EXPECT_EQ (list[0].notes, (Notes { 60, 61, 62 }));
        EXPECT_EQ (list[0].cost, 0.0);
    }
    {
        // A window the notes cannot reach: the clamped fitted note stays as the only candidate.
        const auto list = scoreVoicingCandidates ({ 60, 64, 67 }, 2, -1, 130, 24);
        ASSERT_EQ (list.size(), 1u);
        EXPECT_EQ (list[0].notes, (Notes { 127 }));
    }
    {
        // Five notes move only as a block; equal costs of -1 and +1 octave put the lower block first.
        const auto list = scoreVoicingCandidates ({ 60, 62, 64, 67, 72 }, 0, -1, -1, 24);
        EXPECT_EQ (notesOf (list), (std::vector<Notes> { { 60, 62, 64, 67, 72 },
                                                         { 48, 50, 52, 55, 60 },
                                                         { 72, 74, 76, 79, 84 },
                                                         { 36, 38, 40, 43, 48 },
                                                         { 84, 86, 88, 91, 96 },
                                                         { 24, 26, 28, 31, 36 },
                                                         { 96, 98, 100, 103, 108 } }));
        const double expected[] { 44.0, 62.0, 62.0, 80.0, 80.0, 98.0, 98.0 };
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_DOUBLE_EQ (list[i].cost, expected[i]) << i;
    }
    {
        // A semitone pair in five notes: no block move is admitted.
        const auto list = scoreVoicingCandidates ({ 60, 61, 64, 67, 70 }, 2, -1, -1, 24);
        ASSERT_EQ (list.size(), 1u);
        EXPECT_EQ (list[0].notes, (Notes { 60, 61, 64, 67, 70 }));
    }
    {
        // Six notes: every candidate keeps the input's shape.
        const Notes six { 40, 44, 47, 50, 54, 57 };
        for (const auto& c : scoreVoicingCandidates (six, 2, 48, -1, 36))
            for (size_t i = 1; i < six.size(); ++i)
                EXPECT_EQ (c.notes[i] - c.notes[0], six[i] - six[0]);
    }
}

TEST (VoicingSearch, ChooseVoicingsFindsTheCheapestPath)
{
    // Alone, 67 is the cheaper G; after C at 60 the step down to 55 (transition 10, own cost 18) beats the
    // leap up (transition 54).
    EXPECT_EQ (chooseVoicings ({ { 60 }, { 67 } }, 0, -1, 48, 24), (std::vector<Notes> { { 60 }, { 55 } }));

    // An empty chord in between costs nothing on either side, so the G is chosen on its own again.
    EXPECT_EQ (chooseVoicings ({ { 60 }, {}, { 67 } }, 0, -1, 48, 24), (std::vector<Notes> { { 60 }, {}, { 67 } }));

    // 60 61 cannot stay close: 48 61 and 60 73 both cost 43. The lower one wins at the end and through the
    // back pointer of a following chord.
    EXPECT_EQ (chooseVoicings ({ { 60, 61 } }, 0, -1, 48, 36), (std::vector<Notes> { { 48, 61 } }));
    EXPECT_EQ (chooseVoicings ({ { 60, 61 }, {} }, 0, -1, 48, 36), (std::vector<Notes> { { 48, 61 }, {} }));

    EXPECT_TRUE (chooseVoicings ({}, 2, 60, 48, 36).empty());
}

TEST (VoicingSearch, BodyLayerSearch)
{
    struct Case
    {
        const char* name;
        Notes body, previous;
        int style, target, low, width;
        Notes expected;
    };
    const Case cases[] {
        // Bassist without a previous body: 48 55 64 costs 0.3 x 9 + 1.75 x 4 and wins over the close triad,
        // which pays 2 x 9 + 10 x 5 for its narrow span.
        { "Bassist spreads the triad", { 48, 52, 55 }, {}, 5, -1, 48, 24, { 48, 55, 64 } },
        // Smooth with a previous body: holding all three notes (movement -144) outweighs the cost of moving
        // the mean a whole octave.
        { "Smooth follows the previous body", { 48, 52, 56 }, { 60, 64, 68 }, 2, -1, 48, 24, { 60, 64, 68 } },
        { "Smooth without a previous body stays", { 48, 52, 56 }, {}, 2, -1, 48, 24, { 48, 52, 56 } },
        // Six Bassist notes have 5^6 combinations: single raises instead; raising 52 gives span 17, score 1.
        { "Bassist single raise", { 48, 52, 55, 59, 62, 65 }, {}, 5, -1, -1, 24, { 48, 55, 59, 62, 64, 65 } },
        // Five Smooth notes move as a block: the target an octave up outweighs 0.5 + 30 for the move.
        { "Smooth block follows the target", { 48, 52, 55, 59, 62 }, {}, 2, 72, -1, 12, { 60, 64, 67, 71, 74 } },
        { "Smooth block stays near its own mean", { 48, 52, 55, 59, 62 }, {}, 2, 60, -1, 12, { 48, 52, 55, 59, 62 } },
        { "empty body", {}, { 60 }, 2, 60, 60, 12, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (voiceBodyLayer (c.body, c.previous, c.style, c.target, c.low, c.width), c.expected) << c.name;
}

TEST (VoicingSearch, RefineBodyVoicingPullsCrowdedNotesApart)
{
    // Already 3 or more apart once fitted: returned as fitted.
    EXPECT_EQ (refineBodyVoicing ({ 72, 76, 79 }, {}, false, 60, 12, 60), (Notes { 60, 64, 67 }));
    EXPECT_EQ (refineBodyVoicing ({ 61 }, { 60 }, false, 60, 12, 60), (Notes { 61 }));

    // C D E (crowding 2): 62 down to 50 removes all crowding (cost 16 + 20); 60 down to 48 first leaves
    // crowding 1, and the same move found again from the second pair is not strictly cheaper.
    EXPECT_EQ (refineBodyVoicing ({ 60, 62, 64 }, {}, false, 48, 24, -1), (Notes { 50, 60, 64 }));

    // Without a window both directions are open: every move that ends crowding (62 down, 62 up) is weighed.
    // 62 -> 50: mean 58, span 14 -> 16 + 20 = 36; 62 -> 74: mean 66, span 14 -> 36 as well: the first wins.
    EXPECT_EQ (refineBodyVoicing ({ 60, 62, 64 }, {}, false, -1, 24, -1), (Notes { 50, 60, 64 }));
}
