/*
 * Checks the named single-thread job worker. Each job runs on a thread that carries the worker's
 * full name, while the name given to the system is cut to at most 15 bytes on a character
 * boundary. Jobs run in the order they were added, and a throwing job does not stop the ones after
 * it. removeAllJobs drops queued jobs and, when asked, tells the running job to exit.
 */
#include <gtest/gtest.h>

#include "kit/juce7/NamedWorker.h"

#include <pthread.h>

namespace
{
    // Upper bound on every wait, so a broken worker fails the test instead of hanging it.
    constexpr int guardMs = 20000;

    juce::String systemNameOfCurrentThread()
    {
        char name[64] = {};
        // Reads back the name the system holds for the calling thread into a zeroed 64-byte
        // buffer.
        pthread_getname_np (pthread_self(), name, sizeof (name));
        return name;
    }
}

TEST (NamedWorker, JobThreadsCarryTheirNames)
{
    struct Case { const char* name; const char* systemName; };
    // The first two names are longer than 15 bytes and keep only their first 15; the short name
    // passes unchanged.
    const Case cases[] { { "Veltrane Leader file", "Veltrane Leader" },
                         { "Veltrane shared state", "Veltrane shared" },
                         { "Short", "Short" } };

    for (const auto& c : cases)
    {
        tavrin::NamedWorker worker (c.name);
        juce::WaitableEvent done;
        juce::String seenName, seenSystemName;

        worker.addJob ([&]
        {
            seenName = juce::Thread::getCurrentThread()->getThreadName();
            seenSystemName = systemNameOfCurrentThread();
            done.signal();
        });

        ASSERT_TRUE (done.wait (guardMs)) << c.name;
        EXPECT_EQ (seenName, juce::String (c.name));
        EXPECT_EQ (seenSystemName, juce::String (c.systemName));
    }
}

TEST (NamedWorker, SystemNameIsCutAtACharacterWithinFifteenBytes)
{
    EXPECT_EQ (tavrin::NamedWorker::systemThreadName ("abcdefghijklmnopq"), "abcdefghijklmno");
    // 14 ASCII bytes and a two-byte character would make 16: the character is left out whole.
    const juce::String withAccent (juce::CharPointer_UTF8 ("abcdefghijklmn\xc3\xa9z"));
    EXPECT_EQ (tavrin::NamedWorker::systemThreadName (withAccent), "abcdefghijklmn");
}

TEST (NamedWorker, RunsJobsInOrderAndSurvivesAThrowingJob)
{
    tavrin::NamedWorker worker ("Order");
    juce::Array<int> order;
    juce::WaitableEvent done;

    for (int i = 0; i < 5; ++i)
        worker.addJob ([&order, i] { order.add (i); });

    // The exception stays inside the worker, so the job after it still runs and 99 follows 4.
    worker.addJob ([] { throw std::runtime_error ("job failure"); });
    worker.addJob ([&] { order.add (99); done.signal(); });

    ASSERT_TRUE (done.wait (guardMs));
    EXPECT_EQ (order, juce::Array<int> ({ 0, 1, 2, 3, 4, 99 }));
}

TEST (NamedWorker, RemoveAllDropsQueuedJobsAndInterruptsTheRunningOne)
{
    tavrin::NamedWorker worker ("Interrupt");
    juce::WaitableEvent started;
    std::atomic<bool> sawExit { false }, queuedRan { false };

    worker.addJob ([&]
    {
        started.signal();

        while (! worker.shouldExit())
            juce::Thread::yield();

        sawExit = true;
    });
    worker.addJob ([&] { queuedRan = true; });

    ASSERT_TRUE (started.wait (guardMs));
    // With interrupt on, the running job sees shouldExit and returns, so removal reports success
    // within the time-out.
    EXPECT_TRUE (worker.removeAllJobs (true, guardMs));
    EXPECT_TRUE (sawExit);
    EXPECT_EQ (worker.getNumJobs(), 0);

    // The worker keeps serving after a removal, and the dropped job never ran.
    juce::WaitableEvent later;
    worker.addJob ([&] { later.signal(); });
    ASSERT_TRUE (later.wait (guardMs));
    EXPECT_FALSE (queuedRan);
}

TEST (NamedWorker, RemoveAllWithoutInterruptReportsAJobStillRunning)
{
    tavrin::NamedWorker worker ("Busy");
    juce::WaitableEvent started, release;

    worker.addJob ([&] { started.signal(); release.wait (guardMs); });
    ASSERT_TRUE (started.wait (guardMs));

    // Without interrupt and with no wait, the job is still blocked on release, so removal reports
    // failure.
    EXPECT_FALSE (worker.removeAllJobs (false, 0));
    release.signal();
    EXPECT_TRUE (worker.removeAllJobs (false, guardMs));
}
