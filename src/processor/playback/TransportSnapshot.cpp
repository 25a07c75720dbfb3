/*
 * A sequence lock for the playhead: publish makes the counter odd, stores the six fields and makes
 * it even again, and read keeps a copy only when it saw the same even count before and after
 * loading them.
 */
#include "processor/playback/TransportSnapshot.h"

void TransportSnapshot::publish (const Values& values) noexcept
{
    // The fence keeps the field stores after the odd count; the release on the even count keeps them before it.
    sequence.fetch_add (1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);

    sectionIndex.store (values.sectionIndex, std::memory_order_relaxed);
    positionBeats.store (values.positionBeats, std::memory_order_relaxed);
    sectionLengthBeats.store (values.sectionLengthBeats, std::memory_order_relaxed);
    beatsPerSecond.store (values.beatsPerSecond, std::memory_order_relaxed);
    blockSeconds.store (values.blockSeconds, std::memory_order_relaxed);
    timestampMs.store (values.timestampMs, std::memory_order_relaxed);

    sequence.fetch_add (1, std::memory_order_release);
}

bool TransportSnapshot::read (Values& out, int maxTries) const noexcept
{
    for (int attempt = 0; attempt < maxTries; ++attempt)
    {
        const auto before = sequence.load (std::memory_order_acquire);

        // An odd count, such as 5, means a publish is under way; this try is spent without
        // waiting.
        if ((before & 1) != 0)
            continue;

        Values v;
        v.sectionIndex = sectionIndex.load (std::memory_order_relaxed);
        v.positionBeats = positionBeats.load (std::memory_order_relaxed);
        v.sectionLengthBeats = sectionLengthBeats.load (std::memory_order_relaxed);
        v.beatsPerSecond = beatsPerSecond.load (std::memory_order_relaxed);
        v.blockSeconds = blockSeconds.load (std::memory_order_relaxed);
        v.timestampMs = timestampMs.load (std::memory_order_relaxed);

        std::atomic_thread_fence (std::memory_order_acquire);

        // The acquire fence keeps the field loads before this second count load, so an unchanged 6
        // proves no publish overlapped, while 8 rejects the copy.
        if (sequence.load (std::memory_order_relaxed) == before)
        {
            out = v;
            return true;
        }
    }

    return false;
}
