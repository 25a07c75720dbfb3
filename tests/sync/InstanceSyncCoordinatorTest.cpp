/*
 * Exercises the coordinator that lets several instances share one snapshot through a leader file
 * guarded by a named process lock. Each Peer owns a coordinator that reads a settable clock and
 * records, through the coordinator's callbacks, every mode change and received snapshot; the
 * fixture gives all peers the same file and lock name. Tests move clocks and call timerCallback by
 * hand to drive renewals and polls, and wait for a follower's background read to finish before
 * checking what it applied. Further cases cover leader-file parsing, strict text decoding,
 * oversized files and reads overtaken by newer writes.
 */
#include <gtest/gtest.h>

#include "kit/platform/NamedProcessLock.h"
#include "sync/InstanceSyncCoordinator.h"
#include "sync/SyncFileFormat.h"
#include "SyncTestSupport.h"
#include "support/TestPlatform.h"

#include <filesystem>

using namespace InstanceSync;

namespace
{
    /** One coordinator with its own clock and everything its callbacks reported. */
    struct Peer
    {
        // Milliseconds returned by the coordinator's clock; tests move it forward or back to cross
        // lease ends or freeze time.
        juce::int64 clock = 0;
        // What snapshotProvider returns, so a test changes the state a leader publishes by editing
        // this.
        SharedSnapshot next;
        std::vector<Mode> modes;
        std::vector<SharedSnapshot> received;
        // Last member, so it is destroyed before the vectors its callbacks write into.
        std::unique_ptr<InstanceSyncCoordinator> coordinator;

        // Lets a test write (*peer)->method() to reach the coordinator.
        InstanceSyncCoordinator* operator->() const { return coordinator.get(); }
    };

    // Parses the leader file as JSON; the helpers below fall back to 0 or an empty string when the
    // file is missing or unparseable.
    juce::var header (const juce::File& file)
    {
        return juce::JSON::parse (file.loadFileAsString());
    }

    juce::int64 updatedAt (const juce::File& file)
    {
        return (juce::int64) header (file).getProperty ("updatedAtMs", 0);
    }

    juce::String leaderOf (const juce::File& file)
    {
        return header (file).getProperty ("leaderId", {}).toString();
    }
}

class Coordinator : public ::testing::Test
{
protected:
    SyncTest::TempFolder temp;
    const juce::String lockName = SyncTest::uniqueLockName();
    const juce::File leaderFile = temp / "leader-sync.json";

    std::unique_ptr<Peer> makePeer (const juce::String& key, juce::int64 startClock = 1000000)
    {
        auto peer = std::make_unique<Peer>();
        // Raw pointer captured by the callbacks below; it stays valid because the Peer is
        // heap-allocated and owns the coordinator that calls them.
        auto* p = peer.get();
        p->clock = startClock;
        p->next.activeSectionIndex = 1;
        // Each payload names its own peer's key, so a follower's received payload shows which
        // leader it read.
        p->next.payload = SyncTest::payloadOf ("{\"from\":\"" + key + "\"}");

        InstanceSyncCoordinator::Config config;
        config.leaderFile = leaderFile;
        config.lockName = lockName;
        config.leaderIntervalMs = 1000000; // renewals are driven by the test
        config.followerPollMs = 50;
        // A claim written at clock t holds its lease until t + 10000.
        config.leaseMs = 10000;
        // A short lock wait keeps tests that hold the lock elsewhere from stalling on each
        // attempt.
        config.lockTimeoutMs = 20;
        // The coordinator reads time only through this, so every stamp and lease in the file is
        // predictable.
        config.clock = [p] { return p->clock; };

        p->coordinator = std::make_unique<InstanceSyncCoordinator> (config, key);
        p->coordinator->snapshotProvider = [p] { return p->next; };
        p->coordinator->onSnapshot = [p] (const SharedSnapshot& s) { p->received.push_back (s); };
        p->coordinator->onModeChanged = [p] (Mode m) { p->modes.push_back (m); };
        return peer;
    }

    // Waits until a follower's background read has reported back, then polls once more from the cache.
    static void settle (Peer& follower)
    {
        ASSERT_TRUE (waitUntil ([&] { return ! follower->isReadingLeaderFile(); }));
        // The second poll catches a change that arrived while the first read was running; the last
        // wait lets that read report too.
        follower->timerCallback();
        ASSERT_TRUE (waitUntil ([&] { return ! follower->isReadingLeaderFile(); }));
    }
};

TEST (SyncMode, NamesAndIntegers)
{
    struct Case { int value; Mode mode; const char* name; };
    // Integers outside 0..2 map to Off, and casting them to Mode also checks that modeName falls
    // back to Off.
    const Case cases[] { { 0, Mode::Off, "Off" }, { 1, Mode::Leader, "Leader" }, { 2, Mode::Follower, "Follower" },
                         { -1, Mode::Off, "Off" }, { 3, Mode::Off, "Off" }, { 1 << 30, Mode::Off, "Off" } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (modeFromInt (c.value), c.mode) << c.value;
        EXPECT_EQ (modeName (static_cast<Mode> (c.value)), juce::String (c.name)) << c.value;
    }
}

TEST_F (Coordinator, FirstClaimWinsUntilItsLeaseExpires)
{
    auto a = makePeer ("a:1"), b = makePeer ("b:1");

    // setMode takes the integer form, where 1 asks for Leader; with no leader file yet, the claim
    // succeeds.
    EXPECT_TRUE ((*a)->setMode (1));
    EXPECT_EQ ((*a)->mode(), Mode::Leader);
    EXPECT_EQ (a->modes, std::vector<Mode> ({ Mode::Leader }));
    EXPECT_EQ (leaderOf (leaderFile), "a:1");

    // A failed claim made from Off reports no mode change.
    EXPECT_FALSE ((*b)->setMode (1));
    EXPECT_EQ ((*b)->mode(), Mode::Off);
    EXPECT_TRUE (b->modes.empty());
    EXPECT_TRUE ((*b)->isLeaseHeldByOther());

    // A live lease still counts at its last millisecond.
    b->clock = a->clock + 10000;
    // a claimed at clock 1000000, so its lease runs to 1010000; b sees it live at 1010000 and
    // expired at 1010001.
    EXPECT_FALSE ((*b)->setMode (1));

    b->clock = a->clock + 10001;
    EXPECT_FALSE ((*b)->isLeaseHeldByOther());
    EXPECT_TRUE ((*b)->setMode (1));
    EXPECT_EQ (leaderOf (leaderFile), "b:1");

    // The old leader learns of it at its next renewal and steps down.
    a->clock = b->clock;
    // a notices the new leader only on its timer tick, when it reads the file; it steps down
    // without rewriting b's claim.
    a->coordinator->timerCallback();
    EXPECT_EQ ((*a)->mode(), Mode::Off);
    EXPECT_EQ (a->modes, std::vector<Mode> ({ Mode::Leader, Mode::Off }));
    EXPECT_EQ (leaderOf (leaderFile), "b:1");
}

TEST_F (Coordinator, TakeOverWinsOverALiveLeaseAndTheOldLeaderLeavesTheNewFileAlone)
{
    auto a = makePeer ("a:1"), b = makePeer ("b:1"), c = makePeer ("c:1");
    ASSERT_TRUE ((*a)->setMode (1));

    // Take-over ignores a's live lease and writes b's claim at once.
    EXPECT_TRUE ((*b)->takeOverLeadership());
    EXPECT_EQ ((*b)->mode(), Mode::Leader);
    EXPECT_EQ (leaderOf (leaderFile), "b:1");

    a->coordinator->timerCallback();
    EXPECT_EQ (a->modes, std::vector<Mode> ({ Mode::Leader, Mode::Off }));

    // b has not ticked since c took over: leaving Leader must not delete c's file.
    EXPECT_TRUE ((*c)->takeOverLeadership());
    // b still believes it leads, yet the file keeps naming c, so the release must check whose file
    // it is before removing it.
    EXPECT_TRUE ((*b)->setMode (0));
    EXPECT_EQ (leaderOf (leaderFile), "c:1");

    // A leader asked to take over while its own lease is live writes nothing.
    const auto before = updatedAt (leaderFile);
    EXPECT_TRUE ((*c)->takeOverLeadership());
    EXPECT_EQ (updatedAt (leaderFile), before);

    // Leaving Leader deletes the file that names this instance.
    EXPECT_TRUE ((*c)->setMode (0));
    EXPECT_FALSE (leaderFile.exists());
    EXPECT_EQ (c->modes, std::vector<Mode> ({ Mode::Leader, Mode::Off }));
}

TEST_F (Coordinator, LeaderFileTextIsTheCompactHeaderThenThePayloadText)
{
    // With a start clock of 1000, the lease in the file is 1000 + 10000 = 11000.
    auto a = makePeer ("k:1", 1000);
    a->next.activeSectionIndex = 2;
    a->next.payload = SyncTest::payloadOf ("{\"b\": [1, 2.5], \"s\": \"x, y\"}");

    ASSERT_TRUE ((*a)->setMode (1));
    // Header keys come in a fixed order ahead of the payload, and blanks are dropped everywhere
    // except inside strings.
    EXPECT_EQ (leaderFile.loadFileAsString(),
               "{\"schemaVersion\":1,\"leaderId\":\"k:1\",\"updatedAtMs\":1000,\"leaseUntilMs\":11000,"
               "\"activeSectionIndex\":2,\"payload\":{\"b\":[1,2.5],\"s\":\"x, y\"}}");

    // A given payload text is written as it stands.
    SharedSnapshot given { 0, SyncTest::payloadOf ("{\"n\":1}"), "{\"n\":1}" };
    a->clock = 5000;
    // Publishing at clock 5000 also renews the lease, to 15000.
    ASSERT_TRUE ((*a)->publishSnapshot (given));
    EXPECT_EQ (leaderFile.loadFileAsString(),
               "{\"schemaVersion\":1,\"leaderId\":\"k:1\",\"updatedAtMs\":5000,\"leaseUntilMs\":15000,"
               "\"activeSectionIndex\":0,\"payload\":{\"n\":1}}");
}

TEST_F (Coordinator, StampsGrowUnderAFrozenClockAndRenewalsKeepThePayloadText)
{
    auto a = makePeer ("a:1", 7000);
    ASSERT_TRUE ((*a)->setMode (1));
    const auto payloadText = leaderFile.loadFileAsString().fromFirstOccurrenceOf (",\"payload\":", false, false);

    (*a)->publishSnapshot (a->next);
    EXPECT_EQ (updatedAt (leaderFile), 7001);
    a->coordinator->timerCallback();
    EXPECT_EQ (updatedAt (leaderFile), 7002);
    // The lease follows the bumped stamp: 7002 + 10000.
    EXPECT_EQ ((juce::int64) header (leaderFile).getProperty ("leaseUntilMs", 0), 17002);
    // A renewal rewrites only the header; the payload tail stays byte for byte the same.
    EXPECT_EQ (leaderFile.loadFileAsString().fromFirstOccurrenceOf (",\"payload\":", false, false), payloadText);

    a->clock = 9000;
    a->coordinator->timerCallback();
    // Once the clock is past the last stamp, its own value is used again.
    EXPECT_EQ (updatedAt (leaderFile), 9000);

    // Publishing outside Leader writes nothing.
    auto b = makePeer ("b:1");
    // b never claimed, so it is still Off.
    EXPECT_FALSE ((*b)->publishSnapshot (b->next));
}

TEST_F (Coordinator, ModeMachineEdges)
{
    auto a = makePeer ("a:1"), b = makePeer ("b:1");
    ASSERT_TRUE ((*a)->setMode (1));

    // Same mode: nothing happens.
    EXPECT_TRUE ((*a)->setMode (1));
    EXPECT_EQ (a->modes.size(), 1u);

    // A follower whose claim fails reports Off.
    EXPECT_TRUE ((*b)->setMode (2));
    // b's claim fails against a's live lease, and since b was a Follower it reports the drop to
    // Off.
    EXPECT_FALSE ((*b)->setMode (1));
    EXPECT_EQ (b->modes, std::vector<Mode> ({ Mode::Follower, Mode::Off }));

    // Without a key or a provider nothing can be claimed.
    auto noKey = makePeer ("");
    EXPECT_FALSE ((*noKey)->takeOverLeadership());
    auto noProvider = makePeer ("p:1");
    noProvider->coordinator->snapshotProvider = nullptr;
    EXPECT_FALSE ((*noProvider)->takeOverLeadership());
    // Neither refused attempt touched a's file.
    EXPECT_EQ (leaderOf (leaderFile), "a:1");

    // A provider without a payload object gives nothing to lead with.
    auto empty = makePeer ("e:1");
    // A void var is not an object, so the claim is refused.
    empty->next.payload = juce::var();
    EXPECT_FALSE ((*empty)->takeOverLeadership());

    // stopSync and the destructor report Off once and give the file up.
    (*a)->stopSync();
    EXPECT_EQ (a->modes, std::vector<Mode> ({ Mode::Leader, Mode::Off }));
    EXPECT_FALSE (leaderFile.exists());

    auto c = makePeer ("c:1");
    ASSERT_TRUE ((*c)->setMode (1));
    // Keep the vector's address: the Peer outlives its reset coordinator, so the first callback's
    // record can still be checked.
    auto* modes = &c->modes;
    std::vector<Mode> seen;
    // Swap the callback so that only the destructor's report lands in seen.
    c->coordinator->onModeChanged = [&seen] (Mode m) { seen.push_back (m); };
    c->coordinator.reset();
    EXPECT_EQ (seen, std::vector<Mode> ({ Mode::Off }));
    // The first callback saw only Leader; the destructor's Off went to the replacement.
    EXPECT_EQ (modes->size(), 1u);
    EXPECT_FALSE (leaderFile.exists());
}

TEST_F (Coordinator, AHeldLockFailsClaimsSkipsRenewalsAndReleasesButKeepsTheLeader)
{
    auto a = makePeer ("a:1"), b = makePeer ("b:1");
    ASSERT_TRUE ((*a)->setMode (1));
    const auto before = updatedAt (leaderFile);

    // A second lock object on the same name and folder takes the lock the coordinators need,
    // without waiting.
    tavrin::NamedProcessLock other (lockName, leaderFile.getParentDirectory());
    ASSERT_TRUE (other.enter (0));

    b->clock += 20000; // a's lease has run out for b, yet the lock stops the claim
    EXPECT_FALSE ((*b)->setMode (1));
    EXPECT_FALSE ((*b)->takeOverLeadership());

    a->clock += 1;
    a->coordinator->timerCallback();
    EXPECT_EQ ((*a)->mode(), Mode::Leader);
    // The renewal is skipped while the lock is held, yet a keeps Leader instead of stepping down,
    // and the stamp stays as it was.
    EXPECT_EQ (updatedAt (leaderFile), before);

    EXPECT_TRUE ((*a)->setMode (0)); // the release cannot delete without the lock
    EXPECT_TRUE (leaderFile.exists());

    other.exit();
    EXPECT_TRUE ((*b)->setMode (1));
    EXPECT_EQ (leaderOf (leaderFile), "b:1");
}

TEST_F (Coordinator, RenewalJudgesTheLeaseFromTheFileNotFromItsStamp)
{
    auto a = makePeer ("a:1"), b = makePeer ("b:1");
    ASSERT_TRUE ((*a)->setMode (1));
    // The stamp pairs file size and modification ticks; a real file's stamp must differ from the
    // default one.
    const auto stamp = FileStamp::of (leaderFile);
    ASSERT_NE (stamp, FileStamp());

    // Another leader of the same key length rewrites the file with the same size and modification time.
    b->next = a->next;
    ASSERT_TRUE ((*b)->takeOverLeadership());
    ASSERT_EQ (leaderFile.getSize(), stamp.sizeBytes);
    // Restoring a's modification ticks makes the stamps equal, so only reading the file shows a
    // that b now leads.
    ASSERT_TRUE (setModificationTicks (leaderFile, stamp.modifiedTicks));
    ASSERT_EQ (FileStamp::of (leaderFile), stamp);

    a->coordinator->timerCallback();
    EXPECT_EQ ((*a)->mode(), Mode::Off);
    EXPECT_EQ (leaderOf (leaderFile), "b:1");
}

TEST_F (Coordinator, ParsesOnlyFilesOfTheOwnLayout)
{
    const juce::String good ("{\"schemaVersion\":1,\"leaderId\":\"L\",\"updatedAtMs\":5,\"leaseUntilMs\":9,"
                             "\"activeSectionIndex\":3,\"payload\":{\"p\":[1,2]}}");

    struct Case { const char* name; juce::String text; bool valid; const char* leaderId; const char* payloadText; };
    // leaderId can be reported even for a rejected file. Payload text is split off only when the
    // payload is the last member; a separator-like sequence inside a header string is not taken
    // for the real one.
    const Case cases[] {
        { "whole", good, true, "L", "{\"p\":[1,2]}" },
        { "truncated", good.dropLastCharacters (4), false, "", "" },
        { "no separator", "{\"schemaVersion\":1,\"leaderId\":\"L\",\"leaseUntilMs\":9}", false, "L", "" },
        { "separator inside a header string",
          "{\"schemaVersion\":1,\"leaderId\":\"x,\\\"payload\\\":{y\",\"leaseUntilMs\":9,\"payload\":{\"p\":1}}",
          true, "x,\"payload\":{y", "{\"p\":1}" },
        { "other schema", good.replace ("\"schemaVersion\":1", "\"schemaVersion\":2"), false, "", "" },
        { "trailing bytes", good + "x", false, "", "" },
        { "trailing brace", good + "}", false, "", "" },
        { "payload null", "{\"schemaVersion\":1,\"leaderId\":\"L\",\"leaseUntilMs\":9,\"payload\":null}", false, "L", "" },
        { "payload not last", "{\"schemaVersion\":1,\"leaderId\":\"L\",\"payload\":{\"p\":1},\"leaseUntilMs\":9}", true, "L", "" },
        { "empty", "", false, "", "" },
        // Numbers no header of ours holds are refused before any cast (JUCE's casts are undefined there).
        { "lease 1e300", good.replace ("\"leaseUntilMs\":9", "\"leaseUntilMs\":1e300"), false, "", "" },
        { "stamp of 20 digits", good.replace ("\"updatedAtMs\":5", "\"updatedAtMs\":85000000000000000000"), false, "", "" },
        { "section index 1e300", good.replace ("\"activeSectionIndex\":3", "\"activeSectionIndex\":1e300"), false, "", "" },
        { "section index 2.5", good.replace ("\"activeSectionIndex\":3", "\"activeSectionIndex\":2.5"), false, "", "" },
        { "schema 1e300", good.replace ("\"schemaVersion\":1", "\"schemaVersion\":1e300"), false, "", "" },
    };

    for (const auto& c : cases)
    {
        // An empty cached payload and payload text give nothing to reuse.
        const auto parsed = InstanceSyncCoordinator::parseLeaderFile (c.text, {}, {});
        EXPECT_EQ (parsed.record.valid, c.valid) << c.name;
        EXPECT_EQ (parsed.record.leaderId, juce::String (c.leaderId)) << c.name;
        EXPECT_EQ (parsed.payloadText, juce::String (c.payloadText)) << c.name;
    }

    const auto whole = InstanceSyncCoordinator::parseLeaderFile (good, {}, {});
    EXPECT_EQ (whole.record.updatedAtMs, 5);
    EXPECT_EQ (whole.record.leaseUntilMs, 9);
    EXPECT_EQ (whole.record.activeSectionIndex, 3);

    // A renewal (same payload text, new header) reuses the cached payload object.
    const auto renewed = good.replace ("\"updatedAtMs\":5,\"leaseUntilMs\":9", "\"updatedAtMs\":6,\"leaseUntilMs\":10");
    // Passing the last payload and its text lets an unchanged payload text skip parsing; the
    // identical object pointer shows the reuse.
    const auto reused = InstanceSyncCoordinator::parseLeaderFile (renewed, whole.record.payload, whole.payloadText);
    EXPECT_TRUE (reused.record.valid);
    EXPECT_EQ (reused.record.updatedAtMs, 6);
    EXPECT_EQ (reused.record.payload.getDynamicObject(), whole.record.payload.getDynamicObject());

    // New payload text: the payload is parsed again.
    const auto changed = InstanceSyncCoordinator::parseLeaderFile (good.replace ("[1,2]", "[3]"), whole.record.payload, whole.payloadText);
    EXPECT_NE (changed.record.payload.getDynamicObject(), whole.record.payload.getDynamicObject());
    EXPECT_EQ (changed.payloadText, "{\"p\":[3]}");
}

TEST_F (Coordinator, FilesThatAreNotStrictUtf8AreUnreadableAndTheFollowerKeepsItsState)
{
    auto a = makePeer ("a:1"), b = makePeer ("b:1");
    ASSERT_TRUE ((*a)->setMode (1));
    ASSERT_TRUE ((*b)->setMode (2));
    // b applies a's first state before the bad files replace it.
    ASSERT_TRUE (waitUntil ([&] { return b->received.size() == 1; }));

    // Another writer's file, newer than the one applied, holding bytes that are not text.
    const auto header = "{\"schemaVersion\":1,\"leaderId\":\"z:1\",\"updatedAtMs\":" + juce::String (a->clock + 10)
                        + ",\"leaseUntilMs\":" + juce::String (a->clock + 100000) + ",\"activeSectionIndex\":0";
    const std::string before = (header + ",\"payload\":{\"name\":\"").toStdString();

    struct Case { const char* name; std::string bytes; };
    const Case cases[] {
        { "truncated at the very end", before + "\"}}\xe2\x82" },
        { "overlong form",             before + "\xc0\xaf\"}}" },
        { "lone surrogate",            before + "\xed\xa0\x80\"}}" },
        { "U+FFFF",                    before + "\xef\xbf\xbf\"}}" },
        { "0xF7 run (over-read JUCE's substring)", "{,\"payload\":\xf7\xf7\xf7\xf7\xf7\xf7\xf7}" },
        { "invalid bytes in the header", (header + ",\"x\":\"\xff\",\"payload\":{}}").toStdString() },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (leaderFile.replaceWithData (c.bytes.data(), c.bytes.size())) << c.name;
        // readWholeFile gives an empty string for a file that is not strict UTF-8, and that text
        // parses to an invalid record.
        EXPECT_EQ (SyncFileFormat::readWholeFile (leaderFile), juce::String()) << c.name;
        EXPECT_FALSE (InstanceSyncCoordinator::parseLeaderFile (SyncFileFormat::readWholeFile (leaderFile), {}, {}).record.valid);

        // The poll notices the changed file, and settle waits for the read and one more poll.
        b->coordinator->timerCallback();
        settle (*b);
        EXPECT_EQ (b->received.size(), 1u) << c.name << ": the applied state stays";
        // An unreadable file holds no lease for the follower.
        EXPECT_FALSE ((*b)->isLeaseHeldByOther()) << c.name;
    }
}

TEST_F (Coordinator, OversizedOrPayloadlessFilesHoldNoLease)
{
    auto b = makePeer ("b:1");
    const auto liveHeader = "{\"schemaVersion\":1,\"leaderId\":\"z:1\",\"updatedAtMs\":" + juce::String (b->clock)
                            + ",\"leaseUntilMs\":" + juce::String (b->clock + 100000) + ",\"activeSectionIndex\":0";

    // The first text has a null payload; the second has a valid payload but is grown past the size
    // limit below.
    const juce::String texts[] { liveHeader + ",\"payload\":null}", liveHeader + ",\"payload\":{\"p\":1}}" };

    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE (leaderFile.replaceWithText (texts[i]));

        if (i == 1) // a live lease, but the file is above 64 MiB (sparse, so nothing is really written)
            std::filesystem::resize_file (leaderFile.getFullPathName().toStdString(), (std::uintmax_t) 64 * 1024 * 1024 + 1);

        // Neither file counts as a lease, although its leaseUntilMs lies 100000 ms ahead.
        EXPECT_FALSE ((*b)->isLeaseHeldByOther()) << i;
        EXPECT_TRUE ((*b)->setMode (2)) << i;
        settle (*b);
        EXPECT_TRUE (b->received.empty()) << i;
        EXPECT_TRUE ((*b)->setMode (1)) << i;
        // b's claim replaces the file it could not use.
        EXPECT_EQ (leaderOf (leaderFile), "b:1") << i;
        EXPECT_TRUE ((*b)->setMode (0)) << i;
    }
}

TEST_F (Coordinator, FollowerAppliesEachNewLeaderStateAndReusesThePayloadOnRenewals)
{
    auto a = makePeer ("a:1"), b = makePeer ("b:1");
    a->next.activeSectionIndex = 4;
    ASSERT_TRUE ((*a)->setMode (1));

    ASSERT_TRUE ((*b)->setMode (2));
    ASSERT_TRUE (waitUntil ([&] { return b->received.size() == 1; }));
    EXPECT_EQ (b->received[0].activeSectionIndex, 4);
    EXPECT_EQ (juce::JSON::toString (b->received[0].payload), juce::JSON::toString (a->next.payload));
    // A follower's snapshot carries the parsed payload only, never the payload text.
    EXPECT_TRUE (b->received[0].payloadText.isEmpty());

    // A renewal is applied again, with the very payload object read before.
    a->clock += 1;
    a->coordinator->timerCallback();
    ASSERT_TRUE (waitUntil ([&] { return b->received.size() == 2; }));
    EXPECT_EQ (b->received[1].payload.getDynamicObject(), b->received[0].payload.getDynamicObject());

    // An unchanged file is not applied twice.
    settle (*b);
    EXPECT_EQ (b->received.size(), 2u);

    // A new leader whose stamp is lower than the last applied one is applied.
    auto c = makePeer ("c:1", a->clock - 500);
    ASSERT_TRUE ((*c)->takeOverLeadership());
    ASSERT_TRUE (waitUntil ([&] { return b->received.size() == 3; }));
    EXPECT_EQ (b->received[2].payload.getProperty ("from", {}).toString(), "c:1");
}

TEST_F (Coordinator, FollowerIgnoresItsOwnKeyAndEndedLeases)
{
    auto a = makePeer ("a:1");
    ASSERT_TRUE ((*a)->setMode (1));

    // A second coordinator with the leader's own key finds its own key in the file and applies
    // nothing.
    auto self = makePeer ("a:1");
    ASSERT_TRUE ((*self)->setMode (2));
    settle (*self);
    EXPECT_TRUE (self->received.empty());

    // Newer than anything applied, but its lease has ended for this follower.
    auto late = makePeer ("l:1", a->clock + 10001);
    ASSERT_TRUE ((*late)->setMode (2));
    settle (*late);
    EXPECT_TRUE (late->received.empty());
    EXPECT_EQ ((*late)->mode(), Mode::Follower); // followers never promote themselves
}

TEST_F (Coordinator, OnlyTheNewestStateIsAppliedWhenTheFileChangesDuringARead)
{
    auto a = makePeer ("a:1"), b = makePeer ("b:1");
    ASSERT_TRUE ((*a)->setMode (1));

    ASSERT_TRUE ((*b)->setMode (2)); // a read of the first state is now in flight
    ASSERT_TRUE ((*b)->isReadingLeaderFile());

    a->next.payload = SyncTest::payloadOf ("{\"from\":\"a:1\",\"second\":true}");
    a->clock += 1;
    ASSERT_TRUE ((*a)->publishSnapshot (a->next));
    // This poll finds a newer stamp than the one whose read is still running.
    b->coordinator->timerCallback(); // sees the new stamp while the read is in flight

    ASSERT_TRUE (waitUntil ([&] { return ! b->received.empty(); }));
    settle (*b);
    ASSERT_EQ (b->received.size(), 1u);
    // The one state applied is the second: the first read's result was dropped, not applied.
    EXPECT_TRUE ((bool) b->received[0].payload.getProperty ("second", false));
}

TEST_F (Coordinator, LeavingFollowerDropsAReadInFlight)
{
    auto a = makePeer ("a:1"), b = makePeer ("b:1");
    ASSERT_TRUE ((*a)->setMode (1));

    ASSERT_TRUE ((*b)->setMode (2));
    ASSERT_TRUE ((*b)->isReadingLeaderFile());
    // Leaving Follower while the read runs: the read still finishes, but its result is thrown
    // away.
    ASSERT_TRUE ((*b)->setMode (0));
    ASSERT_TRUE (waitUntil ([&] { return ! (*b)->isReadingLeaderFile(); }));
    EXPECT_TRUE (b->received.empty());

    // Destroying a follower with a read in flight leaves the late result nowhere to go.
    auto c = makePeer ("c:1");
    ASSERT_TRUE ((*c)->setMode (2));
    c.reset();
    // Runs the message loop, so any result posted by the dropped read is handled after its
    // coordinator is gone.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}
