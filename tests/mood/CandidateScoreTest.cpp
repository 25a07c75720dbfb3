#include "mood/CandidateScore.h"

#include "MoodTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
/** Major scale, no transition lists (0.5 between different degrees, 0 to itself), plain bass line. */
MoodProfile plainProfile()
{
    MoodProfile p;
    p.name = "Plain";
    p.scaleIntervals = { 0, 2, 4, 5, 7, 9, 11 };
    p.slashBassLine = 0;
    return p;
}

ChordSlot cadenceSlot (int root, const char* quality)
{
    auto s = slot (-1, root, quality);
    s.fixed = true;
    return s;
}

ChordEvent voiced (std::vector<int> notes)
{
    ChordEvent e;
    e.valid = ! notes.empty();
    e.voicedNotes = notes;
    e.notes = notes;
    return e;
}

const double ln52 = std::log (0.52), ln82 = std::log (0.82), ln02 = std::log (0.02);
} // namespace

TEST (CandidateScore, VoiceLeadingDistance)
{
    struct Case { std::vector<int> a, b; int distance; };
    const Case cases[] { { { 64, 60, 67 }, { 69, 60, 65 }, 3 },          // sorted first: 0 + 1 + 2
                         { { 60, 64, 67 }, { 62, 65, 69, 72 }, 7 },      // 2 for the extra voice + 2 + 1 + 2
                         { { 62, 65, 69, 72 }, { 60, 64, 67 }, 7 },
                         { {}, { 60 }, 2 },
                         { {}, {}, 0 },
                         { { 48 }, { 60, 64, 67, 70, 74 }, 20 } };       // 2 x 4 + 12

    for (const auto& c : cases)
        EXPECT_EQ (voiceLeadingDistance (c.a, c.b), c.distance);
}

TEST (CandidateScore, HandWorkedScores)
{
    // Each expectation is summed by hand from the scoring rules; "/ 4" terms are the per-chord averages.
    struct Case
    {
        const char* name;
        std::vector<ChordSlot> slots;
        std::vector<std::vector<int>> history;
        double expected;
    };

    const std::vector<ChordSlot> cAmFG7 { slot (0, 0, ""), slot (5, 9, "m"), slot (3, 5, ""), slot (4, 7, "7") };

    const Case cases[] {
        // Repeats: both loop pairs repeat (-3), no smoothness, transitions ln 0.02 each, variety 1 of 2.
        { "two identical chords", { slot (0, 0, ""), slot (0, 0, "") }, {}, 3 * ln02 - 2 },
        // Smoothness 4 x 2/3 -> 1; transitions 3 ln 0.52; variety 2; closing pull 2 x 0.5.
        { "four different chords", cAmFG7, {}, 4 + 3 * ln52 },
        { "equal to a recent progression", cAmFG7, { { 0, 5, 3, 4 } }, 4 + 3 * ln52 - 4 },
        { "half like a recent one", cAmFG7, { { 0, 5, 9, 9 } }, 4 + 3 * ln52 - 1 },
        { "like a shorter recent one", cAmFG7, { { 0, 5, 3 } }, 4 + 3 * ln52 - 1.5 },
        { "two recent ones", cAmFG7, { { 0, 5, 3, 4 }, { 0, 5, 9, 9 } }, 4 + 3 * ln52 - 5 },
        // Only two degrees in four chords: variety 2 of 4 and the -1.5 penalty.
        { "two degrees alternating", { slot (0, 0, ""), slot (3, 5, ""), slot (0, 0, ""), slot (3, 5, "") }, {}, 1.5 + 3 * ln52 },
        // The first phrase ends on G like the whole progression: -1 on top of the two-degree penalty.
        { "phrases ending alike", { slot (0, 0, ""), slot (4, 7, ""), slot (0, 0, "", 1), slot (4, 7, "", 1) }, {}, 0.5 + 3 * ln52 },
        // Closing formula chord last: pairs into and out of it weigh 0.5 and 0.8; closing pull 0.7; Bb-C share nothing.
        { "ends on a closing formula chord", { slot (0, 0, ""), slot (5, 9, "m"), slot (3, 5, ""), cadenceSlot (10, "") }, {},
          0.75 + (9 * ln52 + 3 * ln82) / 4 + 2 + 1.4 },
        { "one chord", { slot (0, 0, "") }, {}, 2.0 },
        // Unknown qualities have no tones: smoothness 0 for every pair.
        { "unknown qualities", { slot (0, 0, "xyz"), slot (3, 5, "xyz") }, {}, 3 + 3 * ln52 },
    };

    const auto profile = plainProfile();
    for (const auto& c : cases)
        EXPECT_NEAR (scoreCandidate (c.slots, profile, {}, c.history), c.expected, 1e-4) << c.name;

    EXPECT_EQ (scoreCandidate ({}, profile, {}, {}), std::numeric_limits<float>::lowest());
}

TEST (CandidateScore, MotionByBassLineKind)
{
    const std::vector<ChordEvent> twoChords { voiced ({ 60, 64, 67 }), voiced ({ 60, 65, 69 }) };

    // Both chords over a C bass: two held basses.
    auto held = std::vector<ChordSlot> { slot (0, 0, ""), slot (3, 5, "") };
    held[0].bassOffset = 0;
    held[1].bassOffset = 0;
    // Roots C and D: two bass steps (up 2, down 2).
    const std::vector<ChordSlot> steps { slot (0, 0, ""), slot (1, 2, "m") };

    // Voices: distance 3 each way over 6 voices, tops 2 apart both ways: 0.8 - 0.25 = 0.55.
    struct Case { const char* name; const std::vector<ChordSlot>* slots; int kind; double expected; };
    const Case cases[] { { "held, plain", &held, 0, 0.55 }, { "held, pedal", &held, 1, 1.35 },
                         { "held, stepwise", &held, 2, 0.55 }, { "held, descending", &held, 3, 0.55 },
                         { "steps, plain", &steps, 0, 0.95 }, { "steps, pedal", &steps, 1, 1.35 },
                         { "steps, stepwise", &steps, 2, 1.55 }, { "steps, descending", &steps, 3, 1.55 },
                         { "steps, unknown kind", &steps, 7, 0.55 } };

    for (const auto& c : cases)
        EXPECT_NEAR (motionScore (twoChords, *c.slots, c.kind), c.expected, 1e-5) << c.name;

    // Three chords whose tops all leap (5, 5, 10): -0.4 x 2, voices 60 / 9 x 0.25, one bass step of three.
    const std::vector<ChordEvent> leaps { voiced ({ 60, 64, 67 }), voiced ({ 65, 69, 72 }), voiced ({ 70, 74, 77 }) };
    const std::vector<ChordSlot> leapSlots { slot (0, 0, ""), slot (3, 5, ""), slot (6, 10, "") };
    EXPECT_NEAR (motionScore (leaps, leapSlots, 2), -0.8 - 0.25 * 60.0 / 9.0 + 1.0 / 3.0, 1e-5);

    // A chord without notes takes no part in the voices, but its bass still counts.
    const std::vector<ChordEvent> withRest { voiced ({ 60, 64, 67 }), voiced ({}) };
    const std::vector<ChordSlot> sameRoot { slot (0, 0, ""), slot (0, 0, "xyz") };
    EXPECT_NEAR (motionScore (withRest, sameRoot, 1), 0.8, 1e-6);
    EXPECT_NEAR (motionScore (withRest, sameRoot, 0), 0.0, 1e-6);

    // One event per slot, and at least two, or nothing.
    EXPECT_EQ (motionScore (twoChords, { slot (0, 0, ""), slot (3, 5, ""), slot (4, 7, "") }, 1), 0.0f);
    EXPECT_EQ (motionScore ({ voiced ({ 60 }) }, { slot (0, 0, "") }, 1), 0.0f);

    // The score adds the motion part when the events match the slots.
    const auto profile = plainProfile();
    EXPECT_NEAR (scoreCandidate (steps, profile, twoChords, {}) - scoreCandidate (steps, profile, {}, {}), 0.95, 1e-5);
}
