/*
 * Filters, sorts and deduplicates a request outside the lock, fills the writer's own slot under
 * writerLock and swaps it into the middle; the audio thread swaps its slot with the middle only
 * when freshFlag says a new request waits.
 */
#include "processor/playback/PreviewBuffer.h"

#include <algorithm>

juce::int64 PreviewBuffer::post (const std::vector<std::pair<int, int>>& pairs, int velocity, bool stop)
{
    std::vector<std::pair<int, int>> valid;

    if (! stop)
    {
        for (const auto& p : pairs)
            if (p.first >= 1 && p.first <= 16 && p.second >= 0 && p.second <= 127)
                valid.push_back (p);

        std::sort (valid.begin(), valid.end());
        valid.erase (std::unique (valid.begin(), valid.end()), valid.end());
    }

    const juce::ScopedLock lock (writerLock);
    const auto sequence = writeSequence.fetch_add (1) + 1;

    auto& r = slots[(size_t) writeSlot];
    r = PreviewRequest {};
    r.velocity = juce::jlimit (1, 127, velocity);
    r.stop = stop;
    r.sequence = sequence;
    r.count = (int) std::min (valid.size(), (size_t) maxPreviewNotes);

    for (int i = 0; i < r.count; ++i)
    {
        r.channel[(size_t) i] = valid[(size_t) i].first;
        r.note[(size_t) i] = valid[(size_t) i].second;
    }

    // The exchange publishes the filled slot with freshFlag and takes back the old middle as the
    // next write slot: with writeSlot 2 and middle 1, middle becomes 6 and writeSlot becomes 1.
    writeSlot = middle.exchange (writeSlot | freshFlag, std::memory_order_acq_rel) & ~freshFlag;
    return sequence;
}

const PreviewRequest& PreviewBuffer::latest() noexcept
{
    if ((middle.load (std::memory_order_relaxed) & freshFlag) != 0)
        readSlot = middle.exchange (readSlot, std::memory_order_acq_rel) & ~freshFlag;

    return slots[(size_t) readSlot];
}
