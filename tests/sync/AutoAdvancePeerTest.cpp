/*
 * Starts auto_advance_peer child processes that share one auto-advance file below a sandboxed
 * home, drives them with scripts and checks what each one reports. Each peer prints one JSON event
 * per line. PeerProcess reads these events on its own thread into a list guarded by a mutex and
 * wakes waiters through a condition variable, so tests block on predicates such as a section being
 * applied. The fixture makes a fresh root for each test, redirects the user folders before
 * resolving the file's path, and restores them in TearDown before deleting the root.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "kit/services/AtomicTextFile.h"
#include "sync/SharedAutoAdvance.h"
#include "support/TestPlatform.h"

// Instances in separate processes share one auto-advance file; the test also writes messages itself,
// as another of the maker's products would.

namespace
{
    using Events = std::vector<juce::var>;
    constexpr int guardMs = 30000; // generous: only a fault should ever reach it

    // A JSON array of the names, passed on a peer's command line and parsed again into a foreign
    // message's sections.
    juce::String toJson (const juce::StringArray& names)
    {
        juce::Array<juce::var> list;

        for (const auto& name : names)
            list.add (name);

        return juce::JSON::toString (list, true);
    }

    // Read to the end of the opened file: the path may already name another writer's message.
    juce::String readWhole (const juce::File& file)
    {
        return tavrin::readTextCapped (file, tavrin::SharedAutoAdvance::maxFileBytes);
    }

    bool isEvent (const juce::var& e, const char* type) { return e["event"].toString() == type; }

    Events eventsOf (const Events& events, const char* type)
    {
        Events result;

        for (const auto& e : events)
            if (isEvent (e, type))
                result.push_back (e);

        return result;
    }

    bool hasApplied (const Events& events, int section)
    {
        for (const auto& e : eventsOf (events, "applied"))
            if ((int) e["section"] == section)
                return true;

        return false;
    }

    bool hasSeen (const Events& events, const juce::String& text)
    {
        for (const auto& e : eventsOf (events, "seen"))
            if (e["text"].toString() == text)
                return true;

        return false;
    }

    // A void var when the peer has published no such section, which is what waitPublished's
    // predicate tests for.
    juce::var publishOf (const Events& events, int section)
    {
        for (const auto& e : eventsOf (events, "publish"))
            if ((int) e["section"] == section)
                return e;

        return {};
    }

    // The sections in the order the peer applied them, which the tests compare as whole lists.
    std::vector<int> appliedSections (const Events& events)
    {
        std::vector<int> sections;

        for (const auto& e : eventsOf (events, "applied"))
            sections.push_back (e["section"]);

        return sections;
    }

    /** One auto_advance_peer process; its output lines are collected on a reader thread. */
    class PeerProcess
    {
    public:
        PeerProcess (const juce::File& file, const juce::StringArray& names, const juce::String& script)
        {
            // The peer gets the shared file, the section names as JSON, its script and a further
            // argument that is passed through unchanged.
            const juce::StringArray args { VELTRANE_AUTO_ADVANCE_PEER, file.getFullPathName(), toJson (names), script, "300000" };

            // If the start fails, no reader runs and finished stays false, so each wait runs to
            // the guard before reporting false.
            if (child.start (args, juce::ChildProcess::wantStdOut))
                reader = std::thread ([this] { readLines(); });
        }

        ~PeerProcess()
        {
            // Killing the peer first ends the reader's blocking read, so the join below does not
            // wait on a live peer.
            child.kill();

            if (reader.joinable())
                reader.join();

            child.waitForProcessToFinish (guardMs);
        }

        /** Waits until `predicate` holds for the events so far; false when the peer ended or the guard passed. */
        bool waitFor (const std::function<bool (const Events&)>& predicate)
        {
            std::unique_lock<std::mutex> lock (mutex);
            // Wakes on each new event, on the peer's end or at the guard; the predicate is
            // evaluated again under the lock, so the answer reflects the events at the moment of
            // return.
            changed.wait_for (lock, std::chrono::milliseconds (guardMs), [&] { return finished || predicate (events); });
            return predicate (events);
        }

        bool waitReady() { return waitFor ([] (const Events& e) { return ! eventsOf (e, "ready").empty(); }); }
        bool waitApplied (int section) { return waitFor ([=] (const Events& e) { return hasApplied (e, section); }); }
        bool waitSeen (const juce::String& text) { return waitFor ([&] (const Events& e) { return hasSeen (e, text); }); }

        juce::var waitPublished (int section)
        {
            // If the guard passes, the result is a void var, whose ok field reads false in the
            // callers' assertions.
            waitFor ([=] (const Events& e) { return ! publishOf (e, section).isVoid(); });
            return publishOf (snapshot(), section);
        }

        Events snapshot()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            // A copy, so callers can search it without holding the mutex while the reader keeps
            // appending.
            return events;
        }

    private:
        void readLines()
        {
            std::string line;
            char c = 0;

            // Reads one byte at a time until the pipe ends; a last line with no newline is never
            // parsed.
            while (child.readProcessOutput (&c, 1) == 1)
            {
                if (c != '\n')
                {
                    line += c;
                    continue;
                }

                // A line that is not JSON parses to a void var, which matches no event type.
                const auto event = juce::JSON::parse (juce::String::fromUTF8 (line.c_str()));
                line.clear();
                {
                    const std::lock_guard<std::mutex> lock (mutex);
                    events.push_back (event);
                }
                changed.notify_all();
            }

            {
                const std::lock_guard<std::mutex> lock (mutex);
                // Set under the lock, so a waiter cannot miss it between checking the predicate
                // and going to sleep.
                finished = true;
            }
            changed.notify_all();
        }

        juce::ChildProcess child;
        std::mutex mutex;
        std::condition_variable changed;
        Events events;
        bool finished = false;
        std::thread reader;
    };

    const juce::StringArray songNames { "Intro", "Verse", "Chorus" };

    class AutoAdvancePeerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("auto-advance-peers-" + juce::Uuid().toString()); // unique across parallel test processes
            ASSERT_TRUE (root.getChildFile ("home").createDirectory().wasOk());

            // Peers see the sandboxed home too, so nothing touches the real user's folders.
            userHome = std::make_unique<ScopedUserHome> (root.getChildFile ("home"));

            // Resolved after the home is redirected, so JUCE's application data folder lies below
            // root; the assertion stops the test before any peer could write into the real folder.
            file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                       .getChildFile ("TAVRIN").getChildFile ("Shared").getChildFile ("auto-advance.json");
            ASSERT_TRUE (file.isAChildOf (root));
            ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        }

        void TearDown() override
        {
            // The user folders are restored before the root that holds them is deleted.
            userHome.reset();
            root.deleteRecursively();
        }

        std::unique_ptr<PeerProcess> startPeer (const juce::String& script = "[]", const juce::StringArray& names = songNames)
        {
            auto peer = std::make_unique<PeerProcess> (file, names, script);
            // Waiting for ready means the peer is already watching when the test writes, so it
            // does not miss the first message.
            EXPECT_TRUE (peer->waitReady());
            return peer;
        }

        /** Writes a message as another product would: its own source, a temporary file and a rename.
            A stamp of 0 follows the stamp rule (now, but above what the file holds). */
        juce::String writeForeign (int section, bool autoAdvance, juce::int64 stamp = 0,
                                   const juce::StringArray& names = songNames)
        {
            if (stamp == 0)
            {
                // For example, if the file holds 1000, the last foreign stamp is 1200 and the
                // clock reads 1100, the stamp is max(1100, 1201) = 1201.
                const auto inFile = tavrin::SharedAutoAdvance::parseAutoAdvanceFile (readWhole (file)).changedAtMs;
                stamp = juce::jmax (juce::Time::currentTimeMillis(), juce::jmax (inFile, lastForeignStamp) + 1);
            }

            // Holds the highest stamp written so far, explicit ones included, so later default
            // stamps rise above it.
            lastForeignStamp = juce::jmax (lastForeignStamp, stamp);

            auto object = std::make_unique<juce::DynamicObject>();
            object->setProperty ("autoAdvance", autoAdvance);
            object->setProperty ("changedAtMs", stamp);
            object->setProperty ("source", foreignSource);
            object->setProperty ("sections", juce::JSON::parse (toJson (names)));
            object->setProperty ("section", section);
            const auto text = juce::JSON::toString (juce::var (object.release()), true);

            // The temporary file sits beside the target and replaces it by rename, so readers see
            // either the old message or the new one whole.
            juce::TemporaryFile temporary (file);
            EXPECT_TRUE (temporary.getFile().replaceWithText (text, false, false, "\r\n"));
            EXPECT_TRUE (temporary.overwriteTargetFileWithTemporary());
            return text;
        }

        juce::File root, file;
        std::unique_ptr<ScopedUserHome> userHome;
        const juce::String foreignSource = juce::Uuid().toString();
        juce::int64 lastForeignStamp = 0;
    };

    juce::int64 stampOf (const juce::var& event) { return (juce::int64) event["changedAtMs"]; }
}

TEST_F (AutoAdvancePeerTest, PublishReachesTheOtherPeerButNotItsWriter)
{
    auto b = startPeer();
    // B starts first, so it is already watching before A's scripted message.
    auto a = startPeer (R"([{"at": 50, "autoAdvance": true, "section": 1}])");

    const auto published = a->waitPublished (1);
    ASSERT_TRUE ((bool) published["ok"]);
    ASSERT_TRUE (b->waitApplied (1));
    const auto applied = eventsOf (b->snapshot(), "applied").front();
    EXPECT_TRUE ((bool) applied["autoAdvance"]);
    // B takes in A's stamp unchanged.
    EXPECT_EQ (stampOf (applied), stampOf (published));

    // Once the writer has taken in a later message, its own earlier one can no longer come back.
    writeForeign (9, false);
    ASSERT_TRUE (a->waitApplied (9));
    ASSERT_TRUE (b->waitApplied (9));
    // A reports 9 only: it never applied its own message 1.
    EXPECT_EQ (appliedSections (a->snapshot()), std::vector<int> { 9 });
    EXPECT_EQ (appliedSections (b->snapshot()), (std::vector<int> { 1, 9 }));
}

TEST_F (AutoAdvancePeerTest, StampsIncreaseAcrossWritersTakingTurns)
{
    // A, B, the foreign writer, A, B: each writes only after taking in the message before.
    // B is watching before A's first message, which A writes shortly after its start.
    auto b = startPeer (R"([{"onSection": 1, "autoAdvance": false, "section": 2},
                            {"onSection": 4, "autoAdvance": false, "section": 5}])");
    auto a = startPeer (R"([{"at": 50, "autoAdvance": true, "section": 1},
                            {"onSection": 3, "autoAdvance": true, "section": 4}])");

    // Each wait below pins one turn of the chain: B's script answers 1 with 2, A's answers 3 with
    // 4, and B's answers 4 with 5.
    const auto m1 = a->waitPublished (1);
    const auto m2 = b->waitPublished (2);
    // The foreign write waits until A has taken in 2, so its stamp rule reads a file that already
    // holds B's message.
    ASSERT_TRUE (a->waitApplied (2));
    writeForeign (3, true);
    const auto m3 = lastForeignStamp;
    const auto m4 = a->waitPublished (4);
    const auto m5 = b->waitPublished (5);
    ASSERT_TRUE (a->waitApplied (5));

    const std::vector<juce::int64> stamps { stampOf (m1), stampOf (m2), m3, stampOf (m4), stampOf (m5) };

    for (size_t i = 1; i < stamps.size(); ++i)
        EXPECT_GT (stamps[i], stamps[i - 1]) << "message " << i + 1;

    for (const auto& m : { m1, m2, m4, m5 })
        EXPECT_TRUE ((bool) m["ok"]);

    // The file still holds B's last message, byte for byte.
    EXPECT_EQ (file.loadFileAsString(), m5["text"].toString());
    EXPECT_TRUE (b->waitApplied (4));
}

TEST_F (AutoAdvancePeerTest, ForeignMessageAppliesOnceAndStaleRewritesAreIgnored)
{
    auto a = startPeer();
    auto b = startPeer();

    // One explicit stamp lets the next writes reuse it and go below it.
    const auto stamp = juce::Time::currentTimeMillis();
    writeForeign (3, true, stamp);
    ASSERT_TRUE (a->waitApplied (3));
    ASSERT_TRUE (b->waitApplied (3));

    const auto sameStamp = writeForeign (4, false, stamp);
    // Messages with an equal or older stamp are judged and reported as seen, but not applied.
    ASSERT_TRUE (a->waitSeen (sameStamp));
    ASSERT_TRUE (b->waitSeen (sameStamp));

    const auto olderStamp = writeForeign (5, false, stamp - 1);
    ASSERT_TRUE (a->waitSeen (olderStamp));
    ASSERT_TRUE (b->waitSeen (olderStamp));

    writeForeign (6, true, stamp + 1);
    ASSERT_TRUE (a->waitApplied (6));
    ASSERT_TRUE (b->waitApplied (6));

    // Each peer applied only 3 and the newer 6.
    for (auto* peer : { a.get(), b.get() })
        EXPECT_EQ (appliedSections (peer->snapshot()), (std::vector<int> { 3, 6 }));
}

TEST_F (AutoAdvancePeerTest, SectionNamesMatchIgnoringCaseAndEndBlanksOnly)
{
    struct Case
    {
        const char* name;
        juce::StringArray names;
        bool accepted;
    };

    const Case cases[] {
        { "same", songNames, true },
        { "case and end blanks", { "  INTRO", "verse ", "chorus\t" }, true },
        { "another order", { "Verse", "Intro", "Chorus" }, false },
        { "fewer", { "Intro", "Verse" }, false },
        { "more", { "Intro", "Verse", "Chorus", "Outro" }, false },
    };

    auto a = startPeer();
    auto b = startPeer();
    // Each case gets its own section, from 11 to 15, so hasApplied judges only that case's
    // message.
    int section = 10;

    for (const auto& c : cases)
    {
        const auto text = writeForeign (++section, true, 0, c.names);

        // A peer reports a text as seen only after it has judged it.
        for (auto* peer : { a.get(), b.get() })
        {
            ASSERT_TRUE (peer->waitSeen (text)) << c.name;
            EXPECT_EQ (hasApplied (peer->snapshot(), section), c.accepted) << c.name;
        }
    }
}

TEST_F (AutoAdvancePeerTest, FileStampedAheadOfTheClockIsFollowedByOneMore)
{
    auto b = startPeer();
    auto a = startPeer (R"([{"onSection": 7, "autoAdvance": true, "section": 8}])");

    // An hour ahead of the clock; A's answer must still go one above the file's stamp.
    const auto future = juce::Time::currentTimeMillis() + 3600 * 1000;
    writeForeign (7, false, future);

    const auto published = a->waitPublished (8);
    // The stamp comes from the file, not from the clock: future + 1.
    EXPECT_EQ (stampOf (published), future + 1);
    ASSERT_TRUE (b->waitApplied (8));
    EXPECT_EQ (stampOf (eventsOf (b->snapshot(), "applied").back()), future + 1);
}

TEST_F (AutoAdvancePeerTest, BurstsNeverLeaveATornFile)
{
    constexpr int burst = 150;
    // The file holds a valid message before the peers start, so no read finds it missing.
    writeForeign (0, false);

    // Each peer publishes 150 times, matching burst, which doneBoth counts.
    auto a = startPeer (R"([{"at": 20, "autoAdvance": true, "section": 1, "repeat": 150, "every": 1}])");
    auto b = startPeer (R"([{"at": 20, "autoAdvance": false, "section": 2, "repeat": 150, "every": 1}])");

    const auto doneBoth = [&]
    {
        return eventsOf (a->snapshot(), "publish").size() == burst && eventsOf (b->snapshot(), "publish").size() == burst;
    };

    int reads = 0, badReads = 0;
    const auto deadline = juce::Time::getMillisecondCounter() + guardMs;

    // Reads in batches of 50 until both bursts are done or the guard passes; every read must parse
    // as a valid message.
    while (! doneBoth() && juce::Time::getMillisecondCounter() < deadline)
    {
        for (int i = 0; i < 50; ++i, ++reads)
            if (! tavrin::SharedAutoAdvance::parseAutoAdvanceFile (readWhole (file)).valid)
                ++badReads;
    }

    ASSERT_TRUE (doneBoth());
    // At least one read ran, so a badReads count of zero carries meaning.
    EXPECT_GT (reads, 0);
    EXPECT_EQ (badReads, 0);

    const auto lastA = eventsOf (a->snapshot(), "publish").back();
    const auto lastB = eventsOf (b->snapshot(), "publish").back();
    EXPECT_TRUE ((bool) lastA["ok"]);
    EXPECT_TRUE ((bool) lastB["ok"]);

    const auto finalText = file.loadFileAsString();
    // The last write wins whole: the file equals one of the two final texts.
    EXPECT_TRUE (finalText == lastA["text"].toString() || finalText == lastB["text"].toString()) << finalText;
}
