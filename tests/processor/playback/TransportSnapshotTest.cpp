/*
 * Tests TransportSnapshot's publish and read contract. A fresh snapshot reads as stopped with
 * sequence 0, and each publish moves the sequence by two, so it is even again between writes. An
 * odd sequence makes read fail without touching its output. A concurrent reader only ever sees the
 * fields of a single write.
 */
#include <gtest/gtest.h>

#include "processor/playback/TransportSnapshot.h"

#include <atomic>
#include <thread>

TEST (TransportSnapshot, StartsStoppedAndReadsBackWhatWasPublished)
{
    TransportSnapshot snapshot;
    TransportSnapshot::Values v;
    v.sectionIndex = 99;
    // The 99 gets overwritten, which shows that read filled v from the stopped defaults.
    ASSERT_TRUE (snapshot.read (v));
    EXPECT_EQ (v.sectionIndex, -1);
    EXPECT_EQ (v.positionBeats, -1.0);
    EXPECT_EQ (snapshot.sequence.load(), 0);

    const TransportSnapshot::Values written { 2, 3.5, 16.0, 2.0, 0.0106, 1234.5 };
    snapshot.publish (written);
    ASSERT_TRUE (snapshot.read (v));
    EXPECT_EQ (v.sectionIndex, 2);
    EXPECT_EQ (v.positionBeats, 3.5);
    EXPECT_EQ (v.sectionLengthBeats, 16.0);
    EXPECT_EQ (v.beatsPerSecond, 2.0);
    EXPECT_EQ (v.blockSeconds, 0.0106);
    EXPECT_EQ (v.timestampMs, 1234.5);
    // One publish takes the sequence from 0 to 2: odd while writing, even again once done.
    EXPECT_EQ (snapshot.sequence.load(), 2);

    snapshot.publishStopped();
    ASSERT_TRUE (snapshot.read (v));
    EXPECT_EQ (v.sectionIndex, -1);
    EXPECT_EQ (v.sectionLengthBeats, 0.0);
}

TEST (TransportSnapshot, AReaderGivesUpWhileAWriteIsInProgress)
{
    TransportSnapshot snapshot;
    snapshot.sequence = 3;   // a writer stopped half-way
    TransportSnapshot::Values v;
    v.sectionIndex = 7;
    // With the sequence odd, read fails and leaves v as it was, so sectionIndex keeps its 7.
    EXPECT_FALSE (snapshot.read (v));
    EXPECT_EQ (v.sectionIndex, 7);
}

// Every field derives from one counter; a reader must never see fields of two different writes.
TEST (TransportSnapshotStress, ReadersSeeOnlyWholeWrites)
{
    TransportSnapshot snapshot;
    snapshot.publish ({ 0, 0.0, 1.0, 0.0, -0.0, 0.0 });
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 }, consistent { 0 };

    std::thread reader ([&]
    {
        // One last read after the writer stopped always succeeds.
        for (bool last = false; ! last;)
        {
            last = done.load();
            TransportSnapshot::Values v;
            // The stopped values before the first write belong to no write of this test.
            if (! snapshot.read (v) || v.sectionIndex < 0)
                continue;

            // Each write is built from one n. For example, sectionIndex 4 gives positionBeats 2,
            // length 5, beats per second 8, blockSeconds -4 and timestamp 12. Any mismatch means
            // fields of two writes were mixed.
            const auto n = (double) v.sectionIndex;
            if (v.positionBeats != n * 0.5 || v.sectionLengthBeats != n + 1.0 || v.beatsPerSecond != n * 2.0
                || v.blockSeconds != -n || v.timestampMs != n * 3.0)
                ++torn;
            else
                ++consistent;
        }
    });

    for (int i = 0; i < 200000; ++i)
    {
        const auto n = (double) (i % 1000000);
        snapshot.publish ({ (int) n, n * 0.5, n + 1.0, n * 2.0, -n, n * 3.0 });
    }

    done = true;
    reader.join();
    EXPECT_EQ (torn.load(), 0);
    EXPECT_GT (consistent.load(), 0);
}
