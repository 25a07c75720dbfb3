/*
 * Exercises SectionTransport, which picks the section to play at each host position from a
 * CompiledSectionBank of section lengths in beats. A Rig pairs a bank built by bankOfLengths with
 * one transport; play passes follow the block's position, its length in beats, the
 * section-parameter step and the selection. A step equal to the section count is the Auto-Advance
 * step. The tests read the plain fields (current, queued, advance, sectionStartPpq,
 * lastParameterStep) and the atomic ones (playingIndex, nextIndex, beatsToNext and the request
 * slots). Request atomics are set directly before a call; follow takes them and resets them to -1.
 */
#include <gtest/gtest.h>

#include "processor/PlaybackTestSupport.h"
#include "processor/playback/SectionTransport.h"

#include <cmath>

using PlaybackTestSupport::bankOfLengths;

namespace
{
    // 512 samples at 48 kHz and 120 BPM.
    constexpr double blockBeats = 512.0 * 120.0 / (48000.0 * 60.0);

    struct Rig
    {
        explicit Rig (std::initializer_list<double> lengths) : bank (bankOfLengths (lengths)) {}

        // The section count, which is also the step value that selects Auto-Advance.
        int count() const { return (int) bank.sections.size(); }

        // Blocks of four beats by default, so the scripted moves below are no relocations.
        bool play (double ppq, int step, int selected = -1, double beats = 4.0)
        {
            // The return value is true when the Auto-Advance step is in position mode.
            return transport.follow (bank, { ppq, beats, step, selected });
        }

        CompiledSectionBank bank;
        SectionTransport transport;
    };
}

// startAt clamps the index to 0..count-1 (-1 gives 0, 7 gives 2) or gives -1 when count is 0 or
// less. It always clears queued and takes advance as given.
TEST (SectionTransportSetters, StartAtClampsAndJumpToStopsAdvancing)
{
    struct Case { int index, count; bool advance; int current; };
    const Case cases[] { { -1, 3, true, 0 }, { 1, 3, false, 1 }, { 7, 3, true, 2 }, { 0, 0, true, -1 }, { 2, -1, false, -1 } };

    for (const auto& c : cases)
    {
        SectionTransport t;
        t.queued = 1;
        t.startAt (c.index, c.count, c.advance);
        EXPECT_EQ (t.current, c.current) << c.index << "/" << c.count;
        EXPECT_EQ (t.queued, -1);
        EXPECT_EQ (t.advance, c.advance);
    }

    SectionTransport t;
    t.advance = true;
    // jumpTo clamps 5 to the last index 1 and turns advance off.
    t.jumpTo (5, 2);
    EXPECT_EQ (t.current, 1);
    EXPECT_FALSE (t.advance);
}

TEST (SectionTransportPosition, AutoAdvanceLaysTheSectionsEndToEndAndRepeats)
{
    // Sections of 8, 4 and 8 beats: 0-8, 8-12, 12-20, then again from 20.
    struct Case { double ppq; int current; double start, beatsToNext; int next; };
    // At 19.5 the third section (12 to 20) has 0.5 beats left and the next wraps to 0. At 28 the
    // second cycle reaches section 1 exactly on its start.
    const Case cases[] { { 0.0, 0, 0.0, 8.0, 1 }, { 9.0, 1, 8.0, 3.0, 2 }, { 19.5, 2, 12.0, 0.5, 0 },
                         { 21.0, 0, 20.0, 7.0, 1 }, { 28.0, 1, 28.0, 4.0, 2 } };

    Rig rig { 8.0, 4.0, 8.0 };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (rig.play (c.ppq, 3)) << c.ppq;
        EXPECT_EQ (rig.transport.current, c.current) << c.ppq;
        EXPECT_EQ (rig.transport.playingIndex.load(), c.current) << c.ppq;
        EXPECT_DOUBLE_EQ (rig.transport.sectionStartPpq, c.start) << c.ppq;
        EXPECT_DOUBLE_EQ (rig.transport.beatsToNext.load(), c.beatsToNext) << c.ppq;
        EXPECT_EQ (rig.transport.nextIndex.load(), c.next) << c.ppq;
        EXPECT_TRUE (rig.transport.advance);
    }
}

TEST (SectionTransportPosition, DropsPendingRequestsAndOneSectionHasNoNext)
{
    Rig rig { 8.0 };
    rig.transport.queueRequest = 0;
    rig.transport.jumpRequest = 0;
    rig.transport.advanceRequest = 0;

    // Step 1 with one section is Auto-Advance. All pending requests are dropped, and with a single
    // section there is no next index.
    EXPECT_TRUE (rig.play (3.0, 1));
    EXPECT_EQ (rig.transport.queueRequest.load(), -1);
    EXPECT_EQ (rig.transport.jumpRequest.load(), -1);
    EXPECT_EQ (rig.transport.advanceRequest.load(), -1);
    EXPECT_EQ (rig.transport.nextIndex.load(), -1);
    EXPECT_EQ (rig.transport.lastParameterStep, 1);
}

TEST (SectionTransportRequests, FirstBlockStartsOnTheBarAtTheParameterOrTheSelection)
{
    struct Case { const char* name; int step, selected; int current; bool advance; };
    // The parameter step wins over the selection; without a step the first section plays and the
    // selection is not used.
    const Case cases[] { { "parameter names section 1", 1, 2, 1, false },
                         { "no parameter plays the first", -1, 2, 0, false } };

    for (const auto& c : cases)
    {
        Rig rig { 8.0, 8.0, 8.0 };
        // The first block is a start, not position mode, so follow returns false.
        EXPECT_FALSE (rig.play (5.5, c.step, c.selected)) << c.name;
        EXPECT_EQ (rig.transport.current, c.current) << c.name;
        EXPECT_EQ (rig.transport.advance, c.advance) << c.name;
        EXPECT_DOUBLE_EQ (rig.transport.sectionStartPpq, 4.0) << c.name;
        // The section starts on the bar line at 4.0 below 5.5, so 4.0 + 8 - 5.5 = 6.5 beats
        // remain.
        EXPECT_DOUBLE_EQ (rig.transport.beatsToNext.load(), 6.5) << c.name;
        EXPECT_EQ (rig.transport.nextIndex.load(), -1) << c.name;   // repeating: nothing follows
        EXPECT_TRUE (rig.transport.sectionChanged.load()) << c.name;
    }
}

TEST (SectionTransportRequests, AutoAdvanceWithUnusableLengthsFallsBackToTheSelection)
{
    // An infinite length makes position mode unusable. The Auto-Advance step then starts the
    // selected section 1 on the bar at 4.0, keeps advance on and returns false.
    Rig rig { 8.0, std::numeric_limits<double>::infinity() };
    EXPECT_FALSE (rig.play (5.0, 2, 1));
    EXPECT_EQ (rig.transport.current, 1);
    EXPECT_TRUE (rig.transport.advance);
    EXPECT_DOUBLE_EQ (rig.transport.sectionStartPpq, 4.0);
}

TEST (SectionTransportRequests, ASectionRepeatsAndAdvanceGoesOn)
{
    Rig rig { 4.0, 4.0 };
    rig.play (0.0, 0);
    rig.transport.sectionChanged = false;

    // Reaching the end of a repeating section restarts it at 4.0 without raising sectionChanged.
    rig.play (4.0, 0);   // repeats
    EXPECT_EQ (rig.transport.current, 0);
    EXPECT_DOUBLE_EQ (rig.transport.sectionStartPpq, 4.0);
    EXPECT_FALSE (rig.transport.sectionChanged.load());

    // The advance request is used up at once and turns on advance, so section 1 becomes the next
    // one.
    rig.transport.advanceRequest = 1;
    rig.play (4.1, 0);
    EXPECT_TRUE (rig.transport.advance);
    EXPECT_EQ (rig.transport.advanceRequest.load(), -1);
    EXPECT_EQ (rig.transport.nextIndex.load(), 1);

    // At 8.05 the second section starts at its boundary 8.0, the next one wraps to 0, and
    // sectionChanged is raised.
    rig.play (8.05, 0);
    EXPECT_EQ (rig.transport.current, 1);
    EXPECT_DOUBLE_EQ (rig.transport.sectionStartPpq, 8.0);
    EXPECT_EQ (rig.transport.nextIndex.load(), 0);
    EXPECT_TRUE (rig.transport.sectionChanged.load());
}

TEST (SectionTransportRequests, JumpSwitchesAtOnceFromTheBarLineAndStopsAdvancing)
{
    Rig rig { 16.0, 16.0, 16.0 };
    rig.play (0.0, 0);
    rig.transport.advanceRequest = 1;
    rig.play (0.02, 0);
    ASSERT_TRUE (rig.transport.advance);

    // The setter writes the request, then moves the parameter; a queue request of the same block is dropped.
    rig.transport.jumpRequest = 2;
    // The queue request is dropped because the jump in the same block replaces it.
    rig.transport.queueRequest = 1;
    rig.play (5.3, 2);
    EXPECT_EQ (rig.transport.current, 2);
    EXPECT_FALSE (rig.transport.advance);
    EXPECT_EQ (rig.transport.queued, -1);
    EXPECT_DOUBLE_EQ (rig.transport.sectionStartPpq, 4.0);
    EXPECT_EQ (rig.transport.lastParameterStep, 2);

    rig.play (5.32, 2);   // the parameter move is not a second switch
    EXPECT_EQ (rig.transport.current, 2);
    EXPECT_DOUBLE_EQ (rig.transport.sectionStartPpq, 4.0);
}

TEST (SectionTransportRequests, QueuedSectionFollowsTheCurrentOneAtItsEnd)
{
    Rig rig { 8.0, 8.0, 8.0 };
    rig.play (0.0, 0);
    rig.transport.queueRequest = 2;
    // Queuing keeps section 0 playing; 8 - 3 = 5 beats remain until section 2.
    rig.play (3.0, 2);
    EXPECT_EQ (rig.transport.current, 0);
    EXPECT_EQ (rig.transport.queued, 2);
    EXPECT_EQ (rig.transport.nextIndex.load(), 2);
    // beatsToNext counts from the current position to the end of the current section.
    EXPECT_DOUBLE_EQ (rig.transport.beatsToNext.load(), 5.0);

    rig.play (8.01, 2);
    EXPECT_EQ (rig.transport.current, 2);
    EXPECT_EQ (rig.transport.queued, -1);
    EXPECT_DOUBLE_EQ (rig.transport.sectionStartPpq, 8.0);
    EXPECT_EQ (rig.transport.nextIndex.load(), -1);
}

TEST (SectionTransportRequests, SectionParameterSwitchesAtOnceOrTurnsAdvanceOn)
{
    Rig rig { 8.0, 8.0, 8.0 };
    rig.play (0.0, 0);
    // A parameter move switches at once and starts the new section at the current position, not on
    // the bar.
    rig.play (2.5, 1);   // automation moved it
    EXPECT_EQ (rig.transport.current, 1);
    EXPECT_DOUBLE_EQ (rig.transport.sectionStartPpq, 2.5);
    EXPECT_FALSE (rig.transport.advance);

    // To the Auto-Advance step: position mode takes over from the next block on.
    EXPECT_TRUE (rig.play (2.52, 3));
    EXPECT_EQ (rig.transport.current, 0);
    EXPECT_TRUE (rig.transport.advance);
}

TEST (SectionTransportRequests, RelocationRestartsAtTheBarAndTheParameterSection)
{
    Rig rig { 8.0, 8.0, 8.0 };
    rig.play (16.0, 1);
    rig.transport.queueRequest = 2;
    rig.play (16.02, 1);
    ASSERT_EQ (rig.transport.queued, 2);

    rig.play (0.0, 1);   // the host looped back
    EXPECT_EQ (rig.transport.current, 1);
    EXPECT_EQ (rig.transport.queued, -1);
    EXPECT_DOUBLE_EQ (rig.transport.sectionStartPpq, 0.0);

    // With short blocks a move of more than a quarter beat is one: it drops a pending queue request.
    struct Move { double ppq; bool relocates; };
    // Each move is measured from the previous call: 0.0 to 0.2 moves less than a quarter beat, 0.2
    // to 0.5 moves 0.3, and the last adds only two block lengths.
    const Move moves[] { { 0.2, false }, { 0.5, true }, { 0.5 + 2.0 * blockBeats, false } };

    for (const auto& m : moves)
    {
        rig.transport.queued = -1;
        rig.transport.queueRequest = 2;
        // The queue request is always taken. It survives as queued only when the move is not a
        // relocation.
        rig.play (m.ppq, 1, -1, blockBeats);
        EXPECT_EQ (rig.transport.queued, m.relocates ? -1 : 2) << m.ppq;
        EXPECT_EQ (rig.transport.queueRequest.load(), -1) << m.ppq;
    }
}

TEST (SectionTransportRequests, AShrunkListClampsTheCurrentSection)
{
    Rig rig { 8.0, 8.0, 8.0 };
    rig.play (0.0, 2);
    // With two sections, step 2 now equals the count and selects Auto-Advance, which restarts from
    // section 0.
    rig.bank.sections.pop_back();
    rig.play (0.02, 2);   // the step now names Auto-Advance: position mode
    EXPECT_EQ (rig.transport.current, 0);

    Rig repeat { 8.0, 8.0, 8.0 };
    repeat.play (0.0, 2);
    repeat.bank.sections.resize (2);
    // Setting the last step to 1 makes step 1 no parameter move, so only the clamp of current 2 to
    // the last index 1 applies.
    repeat.transport.lastParameterStep = 1;
    repeat.play (0.02, 1);
    EXPECT_EQ (repeat.transport.current, 1);
}

TEST (SectionTransportRequests, StopKeepsTheChoiceButForgetsThePlayingSection)
{
    Rig rig { 8.0, 8.0 };
    rig.play (0.0, 1);
    rig.transport.advanceRequest = 1;
    rig.transport.queueRequest = 0;
    // stop resets playingIndex, nextIndex, beatsToNext, queueRequest and lastPpq to -1. It keeps
    // current and the pending advance request.
    rig.transport.stop();

    EXPECT_EQ (rig.transport.playingIndex.load(), -1);
    EXPECT_EQ (rig.transport.nextIndex.load(), -1);
    EXPECT_EQ (rig.transport.beatsToNext.load(), -1.0);
    EXPECT_EQ (rig.transport.queueRequest.load(), -1);
    EXPECT_EQ (rig.transport.lastPpq, -1.0);
    EXPECT_EQ (rig.transport.current, 1);
    EXPECT_EQ (rig.transport.advanceRequest.load(), 1);
}

TEST (SectionTransportBounds, FarBehindCatchesUpAsTheStepByStepWalkWould)
{
    // A block of 1000 beats moves 901 beats without counting as a relocation.
    Rig advancing { 4.0, 4.0, 8.0 };
    advancing.play (0.0, 0);
    advancing.transport.advanceRequest = 1;
    advancing.play (0.0, 0, -1, 1000.0);
    advancing.play (901.0, 0, -1, 1000.0);
    // 901 = 56 cycles of 16 beats + 5: section 1, which started at 900.
    EXPECT_EQ (advancing.transport.current, 1);
    // Section 1 covers beats 4 to 8 of each 16-beat cycle, so it started at 896 + 4 = 900.
    EXPECT_DOUBLE_EQ (advancing.transport.sectionStartPpq, 900.0);

    Rig repeating { 3.0 };
    repeating.play (0.0, 0);
    // 900 = 300 × 3, so the repeating 3-beat section last started at 900.
    repeating.play (901.0, 0, -1, 1000.0);
    EXPECT_EQ (repeating.transport.current, 0);
    EXPECT_DOUBLE_EQ (repeating.transport.sectionStartPpq, 900.0);
}

TEST (SectionTransportBounds, EmptySectionsAndHugePositionsFinishTheBlock)
{
    struct Case { const char* name; double ppq; int step; };
    // Step 0 repeats section 0, step 1 with the advance request moves on from section 1, and step
    // 2 is Auto-Advance. At 2^52 doubles are 1 beat apart, so adding blockBeats leaves the
    // position unchanged.
    const Case cases[] { { "restart after an empty section", 3.9999, 0 },
                         { "queued empty sections", 3.5, 1 },
                         { "near 2^40", std::ldexp (1.0, 40) + 3.5, 0 },
                         { "near 2^40, advancing", std::ldexp (1.0, 40) + 2.0, 1 },
                         { "Auto-Advance near 2^52", std::ldexp (1.0, 52) + 2.0, 2 } };

    for (const auto& c : cases)
    {
        // Sections of length 0 would stop a walk that moves by section lengths from advancing; the
        // call must still return.
        Rig rig { 0.0, 0.0 };
        rig.transport.advanceRequest = 1;
        rig.play (c.ppq, c.step);
        rig.play (c.ppq + blockBeats, c.step);

        const auto& t = rig.transport;
        EXPECT_GE (t.current, 0) << c.name;
        // Whatever the path, the section must start within 4 beats before the position and never
        // after the block.
        EXPECT_LE (t.sectionStartPpq, c.ppq + blockBeats) << c.name;
        EXPECT_GE (t.sectionStartPpq, c.ppq - 4.0) << c.name;
        EXPECT_GE (t.beatsToNext.load(), 0.0) << c.name;
    }
}
