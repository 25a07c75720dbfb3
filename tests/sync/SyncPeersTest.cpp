/*
 * Starts separate sync peer processes against one shared leader file, lock name and state folder,
 * and checks leadership across processes. The tests cover a single winning claim, followers
 * applying payloads, takeover, kills during a lease or while holding the lock, clean exits, the
 * sweep of stale state files, and reads during heavy rewrites. Each peer runs a timed script and
 * reports JSON events, which the tests wait for by name and predicate and compare by their stamps.
 * The fixture gives each test a fresh temporary folder and lock name, and reads the leader file
 * through a single shared-mode handle.
 */
#include <gtest/gtest.h>

#include "sync/InstanceSyncCoordinator.h"
#include "sync/SharedStatePublisher.h"
#include "kit/platform/SharedFileReader.h"
#include "PeerProcess.h"
#include "SyncTestSupport.h"

#include <iostream>
#include <sstream>

namespace
{
    constexpr int guardMs = PeerProcess::guardMs;

    // Not juce::File::loadFileAsString: it sizes the read by the path and can cut a replaced file short.
    juce::String readThroughOneHandle (const juce::File& file)
    {
        // Opened as the product's readers open shared files: on Windows a plain open would be refused
        // while the writer's ReplaceFileW holds the file, which is no torn read.
        const auto in = tavrin::openSharedForReading (file);

        // A file that cannot be opened yields empty text. That parses to a non-object, so
        // leaderHeader tries again.
        if (in == nullptr)
            return {};

        std::stringstream text;
        text << in->rdbuf();
        // The byte count is passed explicitly, so exactly what was read gets decoded.
        return juce::String::fromUTF8 (text.str().data(), (int) text.str().size());
    }

    juce::int64 stampOf (const juce::var& event, const char* field = "t")
    {
        // The default field is the event's own stamp. A missing field reads as 0.
        return (juce::int64) event.getProperty (field, 0);
    }

    bool textIs (const juce::var& event, const juce::String& text)
    {
        return event["text"].toString() == text;
    }
}

class SyncPeers : public ::testing::Test
{
protected:
    SyncTest::TempFolder temp;
    // A fresh lock name per test keeps peers from different tests from contending for one lock.
    const juce::String lockName = SyncTest::uniqueLockName();
    const juce::File leaderFile = temp / "leader-sync.json";
    const juce::File stateFolder = temp / "shared";

    std::unique_ptr<PeerProcess> start (const juce::String& key, const juce::String& script,
                                        const juce::StringArray& extra = {})
    {
        // These timing values match the peer program's own defaults.
        juce::StringArray arguments { VELTRANE_SYNC_PEER,
                                      "--leader-file", leaderFile.getFullPathName(),
                                      "--lock", lockName,
                                      "--key", key,
                                      "--lease", "1000", "--interval", "200", "--poll", "100", "--lock-timeout", "80",
                                      "--state-folder", stateFolder.getFullPathName(), "--publish-interval", "200",
                                      "--home", (temp / "home").getFullPathName(),
                                      "--script", script };
        // Extra options such as stale-grace or clock-offset are appended after the fixed ones.
        arguments.addArray (extra);

        auto peer = std::make_unique<PeerProcess> (arguments);
        EXPECT_TRUE (peer->isStarted());
        // Waiting for started means the peer's publisher has started before the test continues.
        EXPECT_TRUE (peer->waitFor ("started").isObject()) << key;
        return peer;
    }

    /** The leader file as read now. Only a file that cannot be read at all is read again: under Wine a
        replace leaves the path without a file for a moment (tests/WindowsSkips.cmake); what it says is
        never waited for. */
    juce::var leaderHeader() const
    {
        juce::var header;
        waitUntil ([&]
        {
            header = juce::JSON::parse (readThroughOneHandle (leaderFile));
            return header.isObject();
        });
        return header;
    }

    static void report (const char* name, juce::int64 value, const char* unit = "ms")
    {
        ::testing::Test::RecordProperty (name, (int) value);
        std::cout << "[ measured ] " << name << " = " << value << " " << unit << std::endl;
    }
};

TEST_F (SyncPeers, OneClaimWinsAndAnotherFails)
{
    auto a = start ("a:1", "0:leader");
    const auto claimed = a->waitFor ("setMode");
    EXPECT_TRUE ((bool) claimed["ok"]);
    EXPECT_EQ (claimed["mode"].toString(), "Leader");

    auto b = start ("b:1", "0:leader");
    const auto refused = b->waitFor ("setMode");
    ASSERT_TRUE (refused.isObject());
    EXPECT_FALSE ((bool) refused["ok"]);
    EXPECT_EQ (refused["mode"].toString(), "Off");
    // The file still names the first claimant after the refused claim.
    EXPECT_EQ (leaderHeader()["leaderId"].toString(), "a:1");
}

TEST_F (SyncPeers, FollowerAppliesChangesAndRenewalsKeepThePayloadText)
{
    auto b = start ("b:1", "0:follower");
    auto a = start ("a:1", "0:leader;600:payload:one;900:section:2");

    const auto published = a->waitFor ("published", [] (const juce::var& e) { return textIs (e, "one"); });
    const auto applied = b->waitFor ("snapshot", [] (const juce::var& e) { return textIs (e, "one"); });
    ASSERT_TRUE (published.isObject());
    ASSERT_TRUE (applied.isObject());
    // Measures the time from the leader publishing to the follower applying, comparing the two
    // peers' stamps.
    report ("followerApplyMs", stampOf (applied) - stampOf (published));

    const auto selected = b->waitFor ("snapshot", [] (const juce::var& e) { return (int) e["index"] == 2; });
    EXPECT_TRUE (textIs (selected, "one"));

    // Renewals: the header's stamp grows, the payload text stays byte for byte.
    juce::Array<juce::int64> stamps;
    juce::StringArray payloadTexts;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) guardMs;

    while (stamps.size() < 4 && juce::Time::getMillisecondCounter() < deadline)
    {
        const auto text = leaderFile.loadFileAsString();
        const auto stamp = (juce::int64) juce::JSON::parse (text)["updatedAtMs"];

        // Only a new positive stamp on a file showing payload "one" is accepted, so four accepted
        // reads mean four separate writes.
        if (stamp > 0 && (stamps.isEmpty() || stamp != stamps.getLast()) && textIs (juce::JSON::parse (text)["payload"], "one"))
        {
            // Each accepted stamp must be larger than the previous one.
            EXPECT_GT (stamp, stamps.isEmpty() ? 0 : stamps.getLast());
            stamps.add (stamp);
            payloadTexts.addIfNotAlreadyThere (text.fromFirstOccurrenceOf (",\"payload\":", false, false));
        }

        juce::Thread::sleep (5);
    }

    EXPECT_EQ (stamps.size(), 4);
    // A single distinct payload text across four writes shows the writes changed only the header.
    EXPECT_EQ (payloadTexts.size(), 1);
}

TEST_F (SyncPeers, TakeOverTurnsTheOldLeaderOff)
{
    auto a = start ("a:1", "0:leader");
    ASSERT_EQ (a->waitFor ("setMode")["mode"].toString(), "Leader");

    auto b = start ("b:1", "0:takeover");
    const auto takenOver = b->waitFor ("takeover");
    ASSERT_TRUE ((bool) takenOver["ok"]);

    const auto off = a->waitFor ("mode", [] (const juce::var& e) { return e["mode"].toString() == "Off"; });
    ASSERT_TRUE (off.isObject());
    // Measures how long the old leader takes to notice the takeover and turn itself off.
    report ("oldLeaderOffMs", stampOf (off) - stampOf (takenOver));
    EXPECT_EQ (leaderHeader()["leaderId"].toString(), "b:1");
}

TEST_F (SyncPeers, AKilledLeaderLeavesItsFileAndItsLeaseMustEndBeforeAnotherClaims)
{
    auto b = start ("b:1", "0:follower");
    auto a = start ("a:1", "0:leader;300:payload:alive");
    ASSERT_TRUE (b->waitFor ("snapshot", [] (const juce::var& e) { return textIs (e, "alive"); }).isObject());

    // Killing skips all cleanup, so the leader file stays behind with a lease that has not yet run
    // out.
    a->kill();
    ASSERT_TRUE (leaderFile.existsAsFile());
    const auto leaseUntil = (juce::int64) leaderHeader()["leaseUntilMs"];
    ASSERT_EQ (leaderHeader()["leaderId"].toString(), "a:1");

    juce::StringArray attempts;

    // Claims are tried every 100 ms from 0 to 4000 ms, 41 attempts in all.
    for (int ms = 0; ms <= 4000; ms += 100)
        attempts.add (juce::String (ms) + ":leader");

    auto c = start ("c:1", attempts.joinIntoString (";"));
    const auto claimed = c->waitFor ("setMode", [] (const juce::var& e) { return (bool) e["ok"]; });
    ASSERT_TRUE (claimed.isObject());

    for (const auto& attempt : c->eventsNamed ("setMode"))
    {
        if ((bool) attempt["ok"])
            EXPECT_GT (stampOf (attempt), leaseUntil);   // a claim succeeds only after the lease ended
        else
            EXPECT_LE (stampOf (attempt, "tBefore"), leaseUntil);
    }

    // Between the end of the dead leader's lease and the new claim the follower applied nothing,
    // kept following, and then took the new leader's state.
    for (const auto& snapshot : b->eventsNamed ("snapshot"))
        EXPECT_FALSE (stampOf (snapshot) > leaseUntil && stampOf (snapshot) < stampOf (claimed, "tBefore"));

    EXPECT_TRUE (b->eventsNamed ("mode").size() == 1); // Follower, nothing after
    EXPECT_TRUE (b->waitFor ("snapshot", [&] (const juce::var& e) { return stampOf (e) >= stampOf (claimed, "tBefore"); }).isObject());
}

TEST_F (SyncPeers, APeerKilledWhileHoldingTheLockBlocksNoOne)
{
    auto holder = start ("h:1", "0:hold:600000");
    // The holder would keep the lock for 600000 ms, so only its death can release it.
    ASSERT_TRUE (holder->waitFor ("lockHeld").isObject());
    holder->kill();

    auto a = start ("a:1", "0:leader");
    // The claim succeeding shows that a lock held by a dead process does not block a new leader.
    EXPECT_TRUE ((bool) a->waitFor ("setMode")["ok"]);
}

TEST_F (SyncPeers, AHeldLockFailsAClaimAndSkipsRenewalsWhileTheLeaderStaysLeader)
{
    auto a = start ("a:1", "0:leader");
    ASSERT_TRUE ((bool) a->waitFor ("setMode")["ok"]);

    auto holder = start ("h:1", "0:hold:600000");
    const auto held = holder->waitFor ("lockHeld");
    ASSERT_TRUE (held.isObject());

    auto b = start ("b:1", "0:leader");
    EXPECT_FALSE ((bool) b->waitFor ("setMode")["ok"]);

    // Watch the file over several renewal periods while the lock is held.
    juce::Array<juce::int64> seen;

    // Watches for 1200 ms after the lock was taken, several of the 200 ms renewal intervals.
    while (juce::Time::currentTimeMillis() < stampOf (held) + 1200)
    {
        seen.addIfNotAlreadyThere ((juce::int64) leaderHeader()["updatedAtMs"]);
        juce::Thread::sleep (10);
    }

    holder->kill();
    const auto released = juce::Time::currentTimeMillis();

    for (auto stamp : seen)
        EXPECT_LE (stamp, stampOf (held));

    // Renewals resume once the holder is gone, and the leader never stepped down.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) guardMs;
    while ((juce::int64) leaderHeader()["updatedAtMs"] <= released && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (10);

    EXPECT_GT ((juce::int64) leaderHeader()["updatedAtMs"], released);
    EXPECT_EQ (leaderHeader()["leaderId"].toString(), "a:1");
    // The leader reported only its first mode change, so it never stepped down.
    EXPECT_TRUE (a->eventsNamed ("mode").size() == 1);
}

TEST_F (SyncPeers, ACleanExitDeletesThePeersOwnFiles)
{
    // The peer exits 1500 ms after claiming, long enough for both of its files to be written.
    auto a = start ("a:1", "0:leader;1500:exit");
    const auto stateFile = juce::File (a->waitFor ("started")["stateFile"].toString());
    ASSERT_TRUE (a->waitFor ("setMode").isObject());
    EXPECT_TRUE (leaderFile.existsAsFile());
    EXPECT_TRUE (stateFile.existsAsFile());

    ASSERT_TRUE (a->waitFor ("exit").isObject());
    ASSERT_TRUE (a->waitForExit());
    EXPECT_FALSE (leaderFile.exists());
    EXPECT_FALSE (stateFile.exists());
}

TEST_F (SyncPeers, AKilledPeersStateFileIsSweptOnceStale)
{
    // none matches no action in the peer's script handler, so the peer only starts and publishes.
    auto a = start ("a:1", "0:none");
    const auto stateFile = juce::File (a->waitFor ("started")["stateFile"].toString());
    ASSERT_TRUE (waitUntil ([&] { return stateFile.existsAsFile(); }));
    a->kill();

    // The lease is read right after the kill, and the dead peer never renews it.
    const auto leaseUntil = (juce::int64) juce::JSON::parse (stateFile.loadFileAsString())["leaseUntilMs"];

    // Within the grace time the file stays...
    auto b = start ("b:1", "0:none", { "--stale-grace", "600000" });
    ASSERT_TRUE (waitUntil ([&] { return juce::File (b->waitFor ("started")["stateFile"].toString()).existsAsFile(); }));
    EXPECT_TRUE (stateFile.existsAsFile());

    // ...and a peer whose clock is past lease plus grace sweeps it at start.
    const auto offset = leaseUntil + 101 - juce::Time::currentTimeMillis();
    auto c = start ("c:1", "0:none", { "--stale-grace", "100", "--clock-offset", juce::String (juce::jmax ((juce::int64) 0, offset)) });
    ASSERT_TRUE (waitUntil ([&] { return juce::File (c->waitFor ("started")["stateFile"].toString()).existsAsFile(); }));
    EXPECT_FALSE (stateFile.exists());
}

TEST_F (SyncPeers, AReaderNeverSeesATornLeaderFile)
{
    auto b = start ("b:1", "0:follower");
    // After 200 ms the leader writes 60 payloads of up to 2500000 bytes each.
    auto a = start ("a:1", "0:leader;200:burst:60:2500000");
    ASSERT_TRUE ((bool) a->waitFor ("setMode")["ok"]);

    int reads = 0, bursts = 0;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) guardMs;

    while (a->eventsNamed ("burstDone").empty() && juce::Time::getMillisecondCounter() < deadline)
    {
        const auto text = readThroughOneHandle (leaderFile);
        const auto parsed = InstanceSync::InstanceSyncCoordinator::parseLeaderFile (text, {}, {});
        // A torn file would fail to parse into a valid record. The first 200 characters are shown
        // on failure.
        ASSERT_TRUE (parsed.record.valid) << text.substring (0, 200);

        const auto& payload = parsed.record.payload;
        // Even when the record parses, its fill must be exactly as long as it claims.
        EXPECT_EQ (payload["fill"].toString().length(), (int) payload.getProperty ("fillBytes", 0));
        ++reads;
        bursts += textIs (payload, "burst") ? 1 : 0;
    }

    const auto done = a->waitFor ("burstDone");
    // All 60 writes must have succeeded, so the reader raced against every one of them.
    EXPECT_EQ ((int) done["written"], 60);
    EXPECT_GT (bursts, 0);

    // The follower, reading in the background through the same writes, only ever applied whole payloads.
    ASSERT_TRUE (b->waitFor ("snapshot", [] (const juce::var& e) { return textIs (e, "burst"); }).isObject());

    // Each snapshot the follower applied must have carried its full fill.
    for (const auto& snapshot : b->eventsNamed ("snapshot"))
        EXPECT_TRUE ((bool) snapshot["whole"]);

    // Records how many reads ran during the burst.
    report ("tornFileReads", reads, "reads");
}
