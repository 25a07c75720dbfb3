/*
 * Tests PreviewBuffer, which turns channel/note pairs into a numbered PreviewRequest, and
 * ChordPreview, which sounds those requests into a MIDI buffer. post returns the request's
 * sequence number, and latest returns the newest request without using it up.
 * ChordPreview::process reads the newest request once and writes offs for the previous chord
 * before the ons of the new one, all at sample 0. A two-thread stress test checks that a reader
 * never sees a request half-written.
 */
#include <gtest/gtest.h>

#include "processor/playback/ChordPreview.h"
#include "processor/playback/PreviewBuffer.h"

#include <atomic>
#include <thread>

namespace
{
    using Pairs = std::vector<std::pair<int, int>>;

    // Copies the first count channel/note entries of a request into comparable pairs.
    Pairs pairsOf (const PreviewRequest& r)
    {
        Pairs p;
        for (int i = 0; i < r.count; ++i)
            p.emplace_back (r.channel[(size_t) i], r.note[(size_t) i]);
        return p;
    }

    struct Event { bool on; int channel, note, velocity, sample; };

    // Flattens a MIDI buffer into on/off, channel, note, velocity and sample, in buffer order.
    std::vector<Event> eventsOf (const juce::MidiBuffer& midi)
    {
        std::vector<Event> events;
        for (const auto m : midi)
        {
            const auto msg = m.getMessage();
            events.push_back ({ msg.isNoteOn(), msg.getChannel(), msg.getNoteNumber(), msg.getVelocity(), m.samplePosition });
        }
        return events;
    }
}

TEST (PreviewBuffer, KeepsValidDistinctPairsInOrderAndClampsTheVelocity)
{
    // 40 distinct pairs in falling order: even i gives channel 1 with an even note, odd i gives
    // channel 2 with an odd note.
    Pairs forty;
    for (int i = 39; i >= 0; --i)
        forty.emplace_back (1 + i % 2, 40 + i);

    struct Case { const char* name; Pairs pairs; int velocity; bool stop; Pairs expected; int expectedVelocity; };
    // The rows fix the rules. Pairs are sorted by channel, then note, and duplicates are merged.
    // Channels outside 1..16 and notes outside 0..127 are dropped. Velocity is clamped to 1..127.
    // A stop request carries no notes but keeps its velocity.
    const Case cases[] {
        { "sorted, merged", { { 3, 64 }, { 1, 60 }, { 3, 64 }, { 2, 48 } }, 90, false, { { 1, 60 }, { 2, 48 }, { 3, 64 } }, 90 },
        { "invalid pairs ignored", { { 0, 60 }, { 17, 60 }, { 1, 128 }, { 1, -1 }, { 16, 127 }, { 1, 0 } }, 100, false, { { 1, 0 }, { 16, 127 } }, 100 },
        { "velocity 0 becomes 1", { { 1, 60 } }, 0, false, { { 1, 60 } }, 1 },
        { "velocity 300 becomes 127", { { 1, 60 } }, 300, false, { { 1, 60 } }, 127 },
        { "a stop has no notes", { { 1, 60 } }, 100, true, {}, 100 },
    };

    for (const auto& c : cases)
    {
        PreviewBuffer buffer;
        const auto sequence = buffer.post (c.pairs, c.velocity, c.stop);
        const auto& r = buffer.latest();
        EXPECT_EQ (r.sequence, sequence) << c.name;
        EXPECT_EQ (pairsOf (r), c.expected) << c.name;
        EXPECT_EQ (r.velocity, c.expectedVelocity) << c.name;
        EXPECT_EQ (r.stop, c.stop) << c.name;
    }

    // 40 distinct pairs: the first 32 in (channel, note) order, channel 1 (even notes) before channel 2.
    PreviewBuffer buffer;
    buffer.post (forty, 100, false);
    const auto kept = pairsOf (buffer.latest());
    // At most 32 pairs are kept. After sorting, all 20 channel-1 pairs come first, then the lowest
    // 12 of channel 2.
    ASSERT_EQ (kept.size(), 32u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (kept[(size_t) i], std::make_pair (1, 40 + 2 * i));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (kept[(size_t) (20 + i)], std::make_pair (2, 41 + 2 * i));
}

TEST (PreviewBuffer, PostsBetweenTwoReadsCollapseIntoTheLast)
{
    PreviewBuffer buffer;
    // Before any post the latest request has sequence 0.
    EXPECT_EQ (buffer.latest().sequence, 0);

    buffer.post ({ { 1, 60 } }, 100, false);
    buffer.post ({ { 1, 62 } }, 100, false);
    buffer.post ({ { 1, 64 } }, 100, false);
    EXPECT_EQ (buffer.latest().sequence, 3);
    EXPECT_EQ (pairsOf (buffer.latest()), (Pairs { { 1, 64 } }));
    // Reading does not use up the request: a second read returns the same sequence.
    EXPECT_EQ (buffer.latest().sequence, 3);   // nothing new: the same request

    buffer.post ({ { 2, 50 } }, 100, false);
    EXPECT_EQ (pairsOf (buffer.latest()), (Pairs { { 2, 50 } }));
}

TEST (ChordPreview, SoundsEachRequestOnceAndEndsThePreviousNotesFirst)
{
    ChordPreview preview;
    juce::MidiBuffer midi;

    struct Step { const char* name; Pairs post; bool stop; bool posts; std::vector<Event> expected; };
    // A stop while silent writes nothing, and reading with no new post writes nothing. The same
    // chord posted again is ended and struck again. A request whose pairs are all invalid acts as
    // silence and only ends the previous notes. Offs carry velocity 0.
    const Step steps[] {
        { "stop while silent sends nothing", {}, true, true, {} },
        { "a chord", { { 1, 64 }, { 1, 60 } }, false, true, { { true, 1, 60, 90, 0 }, { true, 1, 64, 90, 0 } } },
        { "no new request", {}, false, false, {} },
        { "the same chord again restarts it", { { 1, 60 }, { 1, 64 } }, false, true,
          { { false, 1, 60, 0, 0 }, { false, 1, 64, 0, 0 }, { true, 1, 60, 90, 0 }, { true, 1, 64, 90, 0 } } },
        { "only invalid notes: silence", { { 0, 60 } }, false, true, { { false, 1, 60, 0, 0 }, { false, 1, 64, 0, 0 } } },
        { "another chord", { { 4, 72 } }, false, true, { { true, 4, 72, 90, 0 } } },
        { "stop", {}, true, true, { { false, 4, 72, 0, 0 } } },
    };

    for (const auto& s : steps)
    {
        // Steps with posts false call process without posting, to check that an old request is not
        // sounded twice.
        if (s.posts)
            preview.post (s.post, 90, s.stop);

        midi.clear();
        preview.process (midi);
        const auto events = eventsOf (midi);
        ASSERT_EQ (events.size(), s.expected.size()) << s.name;

        for (size_t i = 0; i < events.size(); ++i)
        {
            EXPECT_EQ (events[i].on, s.expected[i].on) << s.name << " #" << i;
            EXPECT_EQ (events[i].channel, s.expected[i].channel) << s.name << " #" << i;
            EXPECT_EQ (events[i].note, s.expected[i].note) << s.name << " #" << i;
            EXPECT_EQ (events[i].sample, 0) << s.name << " #" << i;
            EXPECT_EQ (events[i].velocity, s.expected[i].velocity) << s.name << " #" << i;
        }
    }

    EXPECT_FALSE (preview.isSounding());
}

// Each request's notes all encode its sequence number; the reader must never see a mix of two.
TEST (PreviewBufferStress, EveryRequestReadIsWhole)
{
    PreviewBuffer buffer;
    std::atomic<bool> done { false };
    std::atomic<int> mixed { 0 }, reads { 0 };

    std::thread audio ([&]
    {
        juce::int64 lastSeen = 0;
        // done is read before latest(), so the loop makes one more full read after the writer has
        // finished.
        for (bool last = false; ! last;)
        {
            last = done.load();
            const auto& r = buffer.latest();

            if (r.sequence == lastSeen)
                continue;

            // Sequence numbers must never go backward.
            if (r.sequence < lastSeen)
                ++mixed;   // never go back to an older request

            lastSeen = r.sequence;
            // Rebuilds the writer's pattern from the sequence alone: 1 to 32 pairs and velocity 1
            // + code.
            const auto code = (int) (r.sequence % 100);
            const auto expectedCount = 1 + (int) (r.sequence % 32);

            bool whole = r.count == expectedCount && r.velocity == 1 + code;
            for (int i = 0; i < r.count && whole; ++i)
                whole = r.channel[(size_t) i] == 1 + i / 8 && r.note[(size_t) i] == code + i % 8;

            if (! whole)
                ++mixed;

            ++reads;
        }
    });

    // Each request's pairs are distinct and already in channel-then-note order, with notes at most
    // 99 + 7 = 106 and velocity 1..100. So the buffer stores them unchanged, and any difference in
    // what is read means a mixed request.
    for (juce::int64 sequence = 1; sequence <= 50000; ++sequence)
    {
        const auto code = (int) (sequence % 100);
        Pairs pairs;
        for (int i = 0; i < 1 + (int) (sequence % 32); ++i)
            pairs.emplace_back (1 + i / 8, code + i % 8);

        ASSERT_EQ (buffer.post (pairs, 1 + code, false), sequence);
    }

    done = true;
    audio.join();
    EXPECT_EQ (mixed.load(), 0);
    EXPECT_GT (reads.load(), 0);
}
