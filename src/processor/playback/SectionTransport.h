#pragma once

#include "processor/compile/CompiledTypes.h"

#include <atomic>

/** Which section plays, where it started in host time and what comes next.

    The audio thread owns it. The message thread steers it only through the three one-shot requests
    (stored there, taken here by exchange) and reads the published fields (relaxed atomics, possibly one
    block old). State loads reset playingIndex and queueRequest from the message thread. */
struct SectionTransport
{
    std::atomic<int> playingIndex { -1 };      // published; -1 makes the next block start afresh
    int current = -1;                          // the section the transport plays
    int queued = -1;                           // follows current at its end
    bool advance = false;                      // at a section's end go on to the next, else repeat
    std::atomic<int> queueRequest { -1 };      // message thread: play this section after the current one
    std::atomic<int> advanceRequest { -1 };    // message thread: 1 turns advance on, 0 off
    std::atomic<int> jumpRequest { -1 };       // message thread: switch to this section at once
    std::atomic<int> nextIndex { -1 };         // published: the section that follows
    std::atomic<double> beatsToNext { -1.0 };  // published: beats left in the playing section
    int lastParameterStep = -1;                // Section parameter step last acted on
    double sectionStartPpq = 0.0;              // host position at which current started
    double lastPpq = -1.0;                     // host position of the previous block, -1 for none
    std::atomic<bool> sectionChanged { false };

    /** Plays section index (the first when index < 0, the last when past the end) from its start;
        nothing plays when count <= 0. Audio thread. */
    void startAt (int index, int count, bool advanceFlag) noexcept;

    /** startAt without advancing. Audio thread. */
    void jumpTo (int index, int count) noexcept;

    /** What the host's transport says about one block. */
    struct HostBlock
    {
        double ppq = 0.0;          // finite, >= 0
        double blockBeats = 0.0;   // the block's length in beats
        int parameterStep = -1;    // the Section parameter's step, -1 without it
        int selectedSection = -1;  // the model's selection, -1..count-1
    };

    /** Decides the section that plays in this block and where it started, from the position, the
        requests and the Section parameter; publishes playingIndex, nextIndex and beatsToNext.
        Returns true when the position alone chose the section (Auto-Advance follows the song
        position). The bank must hold at least one section. Audio thread; bounded work whatever
        the lengths and the position. */
    bool follow (const CompiledSectionBank& bank, const HostBlock& block) noexcept;

    /** Forgets the playing section and drops pending queue and jump requests, keeping the choice of
        section, advance and the pending advance request for the next start. Audio thread. */
    void stop() noexcept;

    /** The length the transport gives section index: at least 0.0001 beats, so a section always ends. */
    static double lengthOf (const CompiledSectionBank& bank, int index) noexcept;

private:
    void startOnBarOf (double ppq) noexcept;
    void takeRequests (int count, const HostBlock& block) noexcept;
    void moveToSectionAt (const CompiledSectionBank& bank, double ppq) noexcept;
    void publishNext (const CompiledSectionBank& bank, bool positionMode, double ppq) noexcept;
};
