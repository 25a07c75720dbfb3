#pragma once

#include "processor/playback/PlaybackRecords.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <utility>
#include <vector>

/** One chord preview as the editor asks for it: up to 32 distinct (channel, note) pairs in
    (channel, note) order, a velocity, or a stop. */
struct PreviewRequest
{
    std::array<int, maxPreviewNotes> channel {};
    std::array<int, maxPreviewNotes> note {};
    int count = 0;
    int velocity = 100;
    bool stop = true;
    juce::int64 sequence = 0;   // 0: never posted
};

/** Hands preview requests from the message thread to the audio thread.

    Three slots: the writer fills its own, the reader reads its own, and a finished request changes
    hands through one atomic exchange of the middle slot. Neither side ever sees a slot the other is
    writing, so a copy can never mix two requests, and requests posted between two blocks collapse into
    the last one. */
class PreviewBuffer
{
public:
    PreviewBuffer() = default;

    /** Posts a request: pairs outside channel 1-16 or note 0-127 are ignored, duplicates merged, the
        first 32 in (channel, note) order kept; velocity is clamped to 1-127. A stop carries no notes.
        Returns the request's sequence number. Any thread but the audio thread (writers take a lock the
        reader never takes). */
    juce::int64 post (const std::vector<std::pair<int, int>>& pairs, int velocity, bool stop);

    /** The newest request posted (sequence 0 before the first). Audio thread only; lock-free. */
    const PreviewRequest& latest() noexcept;

private:
    static constexpr int freshFlag = 4;   // set in middle when the writer left a new request there

    std::array<PreviewRequest, 3> slots;
    std::atomic<int> middle { 1 };          // index of the slot changing hands, plus freshFlag
    int writeSlot = 2;                      // writers only, under writerLock
    int readSlot = 0;                       // audio thread only
    std::atomic<juce::int64> writeSequence { 0 };
    juce::CriticalSection writerLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreviewBuffer)
};
