#pragma once

#include <atomic>

/** The playhead the editor draws at display rate, published once per block by the audio thread.

    A sequence counter guards the fields: it is odd while a write is in progress, so a reader that saw
    the same even count before and after its reads holds values of one block. Every field is itself an
    atomic, so a reader never sees half a double either. One writer (the audio thread), any number of
    readers; neither side ever waits. */
struct TransportSnapshot
{
    /** The published values as one plain record; the defaults are the stopped values. */
    struct Values
    {
        int sectionIndex = -1;            // playing section
        double positionBeats = -1.0;      // position inside the section at the block start
        double sectionLengthBeats = 0.0;
        double beatsPerSecond = 0.0;      // tempo / 60
        double blockSeconds = 0.0;        // the block's duration
        double timestampMs = 0.0;         // high-resolution milliseconds when written
    };

    /** Writes one set of values. Audio thread only (the one writer). Lock-free, allocates nothing. */
    void publish (const Values& values) noexcept;

    /** Writes the stopped values. Audio thread only. */
    void publishStopped() noexcept { publish (Values {}); }

    /** Reads one consistent set of values, trying at most maxTries times; false (out untouched) when
        every try overlapped a write. Any thread. */
    bool read (Values& out, int maxTries = 8) const noexcept;

    std::atomic<int> sequence { 0 };
    std::atomic<int> sectionIndex { -1 };
    std::atomic<double> positionBeats { -1.0 };
    std::atomic<double> sectionLengthBeats { 0.0 };
    std::atomic<double> beatsPerSecond { 0.0 };
    std::atomic<double> blockSeconds { 0.0 };
    std::atomic<double> timestampMs { 0.0 };
};
