/*
 * Tests a publisher that, while active, writes one JSON state file per instance key into a folder,
 * renews it on a timer, sweeps other stale files when it starts, and deletes its own file when it
 * stops. The Publisher fixture drives time through an injected clock, supplies snapshots through
 * snapshotProvider and counts onLocalChange calls. publishIntervalMs is set so high that renewals
 * happen only when a test calls timerCallback directly. Nothing is written before startPublishing,
 * and the read and field helpers parse the file back.
 */
#include <gtest/gtest.h>

#include "sync/SharedStatePublisher.h"
#include "SyncTestSupport.h"

using namespace InstanceSync;

namespace
{
    // The publisher turns the colon in this key into a dash in the file name.
    const juce::String key ("0123456789abcdef0123456789abcdef:fedcba9876543210fedcba9876543210");

    juce::var read (const juce::File& file)
    {
        return juce::JSON::parse (file.loadFileAsString());
    }

    juce::int64 field (const juce::File& file, const char* name)
    {
        // A missing field reads as -1, a value that no expectation uses.
        return (juce::int64) read (file).getProperty (name, -1);
    }
}

class Publisher : public ::testing::Test
{
protected:
    SyncTest::TempFolder temp;
    // Test time in milliseconds. The publisher sees time only through this value.
    juce::int64 clock = 50000;
    // The default snapshot is active section 1 with a small object payload.
    SharedSnapshot next { 1, SyncTest::payloadOf ("{\"v\":1}"), {} };
    Mode mode = Mode::Leader;
    int localChanges = 0;

    std::unique_ptr<SharedStatePublisher> make (const juce::String& keyToUse, const juce::File& folder, bool withGetMode = true)
    {
        SharedStatePublisher::Config config;
        config.folder = folder;
        config.publishIntervalMs = 1000000; // renewals are driven by the test
        config.clock = [this] { return clock; };

        auto publisher = std::make_unique<SharedStatePublisher> (config, keyToUse);
        publisher->snapshotProvider = [this] { return next; };
        publisher->onLocalChange = [this] { ++localChanges; };

        // Leaving getMode unset lets a test check that the mode then reads Off.
        if (withGetMode)
            publisher->getMode = [this] { return mode; };

        return publisher;
    }
};

TEST_F (Publisher, StateFileNameAndTextAreExact)
{
    auto publisher = make (key, temp.get());
    // The file name is the key with ":" replaced by "-", plus ".json".
    EXPECT_EQ (publisher->getStateFile(),
               temp / "0123456789abcdef0123456789abcdef-fedcba9876543210fedcba9876543210.json");

    next.payload = SyncTest::payloadOf ("{\"a\": [1, 0.5], \"t\": \"x, y\"}");
    publisher->startPublishing();

    // The expected text fixes the key order and compact spacing. The payload loses its spaces
    // after colons and commas, but the space inside the string value stays. updatedAtMs is the
    // clock, leaseUntilMs is the clock plus 10000 ms, and contentChangedAtMs starts at 0.
    EXPECT_EQ (publisher->getStateFile().loadFileAsString(),
               "{\"schemaVersion\":1,\"instanceId\":\"" + key + "\",\"syncMode\":\"Leader\",\"updatedAtMs\":50000,"
               "\"leaseUntilMs\":60000,\"contentChangedAtMs\":0,\"activeSectionIndex\":1,"
               "\"payload\":{\"a\":[1,0.5],\"t\":\"x, y\"}}");

    // Without a getMode callback the mode reads Off.
    auto quiet = make ("k:2", temp.get(), false);
    quiet->startPublishing();
    EXPECT_EQ (read (quiet->getStateFile()).getProperty ("syncMode", {}).toString(), "Off");
}

TEST_F (Publisher, WithoutKeyOrFolderNothingIsEverWritten)
{
    // The cases are an empty key with a real folder, and a real key with an empty folder. Both
    // give an empty state file path, and no call in the loop writes anything.
    const std::pair<juce::String, juce::File> cases[] { { {}, temp.get() }, { key, juce::File() } };

    for (const auto& c : cases)
    {
        auto publisher = make (c.first, c.second);
        EXPECT_EQ (publisher->getStateFile(), juce::File());
        publisher->startPublishing();
        publisher->publishSnapshot (next);
        publisher->timerCallback();
        publisher->stopPublishing();
    }

    EXPECT_EQ (temp.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (Publisher, StampsAndContentChangeTimes)
{
    auto publisher = make (key, temp.get());
    const auto file = publisher->getStateFile();

    // Ignored while inactive.
    publisher->publishSnapshot (next);
    EXPECT_FALSE (file.exists());

    publisher->startPublishing();
    EXPECT_EQ (field (file, "updatedAtMs"), 50000);
    EXPECT_EQ (field (file, "contentChangedAtMs"), 0);

    // Same millisecond: one apart. Same text: no content change.
    publisher->publishSnapshot (next);
    // updatedAtMs must grow on every write, so a second write within clock millisecond 50000 is
    // stamped 50001.
    EXPECT_EQ (field (file, "updatedAtMs"), 50001);
    EXPECT_EQ (field (file, "contentChangedAtMs"), 0);

    clock = 51000;
    next.payload = SyncTest::payloadOf ("{\"v\":2}");
    next.activeSectionIndex = 3;
    publisher->publishSnapshot (next);
    // A new payload at 51000 sets contentChangedAtMs to that time. Rewriting the same payload at
    // 52000 keeps it at 51000.
    EXPECT_EQ (field (file, "contentChangedAtMs"), 51000);
    EXPECT_EQ (field (file, "activeSectionIndex"), 3);

    clock = 52000;
    publisher->publishSnapshot (next);
    EXPECT_EQ (field (file, "contentChangedAtMs"), 51000);

    // A payload that is not an object is ignored.
    publisher->publishSnapshot ({ 0, juce::var ("text"), {} });
    // updatedAtMs staying at 52000 shows that the non-object snapshot wrote nothing.
    EXPECT_EQ (field (file, "updatedAtMs"), 52000);

    // A renewal rewrites the same payload with a new lease.
    const auto before = file.loadFileAsString().fromFirstOccurrenceOf (",\"payload\":", false, false);
    clock = 53000;
    publisher->timerCallback();
    // Only the renewal reported a local change; none of the earlier publishSnapshot calls did.
    EXPECT_EQ (localChanges, 1);
    // The renewed lease is 53000 + 10000.
    EXPECT_EQ (field (file, "leaseUntilMs"), 63000);
    EXPECT_EQ (file.loadFileAsString().fromFirstOccurrenceOf (",\"payload\":", false, false), before);
}

TEST_F (Publisher, ContentBroughtByAStateLoadIsNoChangeWithinTheDebounce)
{
    struct Case { juce::int64 delayMs; juce::int64 expectedChangedAt; };
    // suppressContentChange opens a window in which a new payload does not count as a content
    // change. At 1500 ms and at exactly 2000 ms the stamp stays 0. At 2500 ms it becomes 50000 +
    // 2500 = 52500.
    const Case cases[] { { 1500, 0 }, { 2000, 0 }, { 2500, 52500 } };

    for (const auto& c : cases)
    {
        auto publisher = make (key, temp.get());
        clock = 50000;
        next.payload = SyncTest::payloadOf ("{\"v\":1}");
        publisher->startPublishing();

        publisher->suppressContentChange();
        clock += c.delayMs;
        next.payload = SyncTest::payloadOf ("{\"v\":2}");
        publisher->publishSnapshot (next);
        EXPECT_EQ (field (publisher->getStateFile(), "contentChangedAtMs"), c.expectedChangedAt) << c.delayMs;
    }
}

TEST_F (Publisher, SweepDeletesOnlyFilesLongPastTheirLease)
{
    // The clock is large enough that now - 60001 is still a positive lease time.
    clock = 10000000;
    const auto now = clock;
    struct Case { const char* name; juce::String text; bool deleted; };
    // A file is deleted only when its lease ended more than 60000 ms ago: now - 60001 goes, but
    // exactly now - 60000 stays. Files with no lease, a zero lease, unparseable JSON, a name not
    // ending in .json, or a size over eight million bytes are all left alone.
    const Case cases[] {
        { "stale.json", "{\"leaseUntilMs\":" + juce::String (now - 60001) + "}", true },
        { "grace.json", "{\"leaseUntilMs\":" + juce::String (now - 60000) + "}", false },
        { "nolease.json", "{\"schemaVersion\":1}", false },
        { "zero.json", "{\"leaseUntilMs\":0}", false },
        { "broken.json", "{\"leaseUntilMs\":1", false },
        { "other.txt", "{\"leaseUntilMs\":1}", false },
        { "big.json", "{\"leaseUntilMs\":1,\"pad\":\"" + juce::String::repeatedString ("x", 8388608) + "\"}", false },
    };

    for (const auto& c : cases)
        ASSERT_TRUE ((temp / c.name).replaceWithText (c.text));

    auto publisher = make (key, temp.get());
    publisher->startPublishing();

    for (const auto& c : cases)
        EXPECT_EQ (! (temp / c.name).exists(), c.deleted) << c.name;

    // The sweep leaves the publisher's own freshly written file alone.
    EXPECT_TRUE (publisher->getStateFile().existsAsFile());
}

TEST_F (Publisher, StopDeletesTheOwnFileOnce)
{
    auto publisher = make (key, temp.get());
    publisher->startPublishing();
    const auto file = publisher->getStateFile();
    ASSERT_TRUE (file.existsAsFile());

    publisher->stopPublishing();
    EXPECT_FALSE (file.exists());

    // A file of the same name written later by someone else stays.
    ASSERT_TRUE (file.replaceWithText ("{}"));
    publisher->stopPublishing();
    publisher.reset();
    EXPECT_TRUE (file.existsAsFile());

    // The destructor deletes the file while still active.
    auto second = make (key, temp.get());
    second->startPublishing();
    second.reset();
    EXPECT_FALSE (file.exists());
}

TEST_F (Publisher, StartFromAnotherThreadTakesTheFirstSnapshotOnTheMessageThread)
{
    auto publisher = make (key, temp.get());
    // Atomic because the provider may write it on another thread while the test thread reads it.
    std::atomic<bool> providedOnMessageThread { false };
    publisher->snapshotProvider = [&]
    {
        providedOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        return next;
    };

    juce::WaitableEvent started;
    // startPublishing runs on a worker thread. started only shows that the call returned, so the
    // file is waited for separately below.
    juce::Thread::launch ([&] { publisher->startPublishing(); started.signal(); });
    ASSERT_TRUE (started.wait (20000));

    ASSERT_TRUE (waitUntil ([&] { return publisher->getStateFile().existsAsFile(); }));
    EXPECT_TRUE (providedOnMessageThread);
}
