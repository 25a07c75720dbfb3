/*
 * Tests the worker that compiles section banks. A request raises the exchange's counter and wakes
 * the thread, which fills the state and its revision through the first callback, compiles through
 * the second and installs the result. A steered compiler records each run's generation and can
 * hold a run mid-compile, so tests can land requests while it works. Each compile receives an
 * isStale callback. The tests expect the newest request to be compiled in the end, and a run
 * abandoned by stop to install nothing.
 */
#include <gtest/gtest.h>

#include "processor/ChordGenerationThread.h"
#include "support/WaitUntil.h"

#include <mutex>

namespace
{
    /** A compiler the test steers: it records each run's generation and can hold a run until released. */
    struct SteeredCompiler
    {
        // Guards runs, which the worker thread appends to while the test reads it through
        // runsSoFar.
        std::mutex mutex;
        std::vector<juce::int64> runs;
        juce::WaitableEvent started, release;
        // Only the next run is held, because exchange clears the flag, so every later run goes
        // straight through.
        std::atomic<bool> holdNextRun { false };

        CompiledSectionBank compile (juce::int64 generation, const std::function<bool()>& isStale)
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                runs.push_back (generation);
            }

            // Signals started so the test knows a run is in flight, then blocks that run until the
            // test signals release.
            if (holdNextRun.exchange (false))
            {
                started.signal();
                release.wait();
            }

            CompiledSectionBank bank;
            bank.generation = generation;
            // Status 9 marks a bank whose run was already stale when it finished, and 0 marks a
            // current one, so tests can tell them apart after install.
            bank.sectionResults.push_back ({ isStale() ? 9 : 0, {} });
            return bank;
        }

        std::vector<juce::int64> runsSoFar()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return runs;
        }
    };

    struct Fixture
    {
        BankExchange banks;
        SteeredCompiler compiler;
        std::atomic<juce::int64> revision { 0 };
        // The state callback copies in the test's revision and the compile callback forwards to
        // the steered compiler, so the thread runs without a real song.
        ChordGenerationThread thread { banks,
                                       [this] (PersistentState&, juce::int64& r) { r = revision.load(); },
                                       [this] (const PersistentState&, juce::int64 g, const CompiledSectionBankPtr&,
                                               const std::function<bool()>& isStale) { return compiler.compile (g, isStale); } };

        // Raises the request counter before waking the thread, so the wake always finds a newer
        // generation to compile.
        void request()
        {
            banks.requestGeneration();
            thread.wake();
        }
    };
}

TEST (ChordGenerationThread, InstallsTheNewestRequestWithItsRevision)
{
    Fixture f;
    f.thread.startThread();
    f.revision = 41;
    f.request();

    // Pending clears only once the newest request's bank is installed, so this waits for
    // generation 1.
    ASSERT_TRUE (waitUntil ([&] { return ! f.banks.isGenerationPending(); }));
    EXPECT_EQ (f.banks.load()->generation, 1);
    EXPECT_EQ (f.banks.load()->stateRevision, 41);
}

TEST (ChordGenerationThread, RequestsDuringACompileDropThatRun)
{
    Fixture f;
    f.thread.startThread();
    f.compiler.holdNextRun = true;
    f.request();
    // Waits until the held run has started, so the next two requests land while generation 1 is
    // compiling.
    ASSERT_TRUE (f.compiler.started.wait (20000));

    // Two quick edits while generation 1 compiles.
    f.request();
    f.request();
    EXPECT_TRUE (f.banks.isGenerationPending());
    f.compiler.release.signal();

    ASSERT_TRUE (waitUntil ([&] { return ! f.banks.isGenerationPending(); }));
    const auto installed = f.banks.load();
    EXPECT_EQ (installed->generation, 3);
    // Status 0 shows isStale was false when generation 3 finished, so the installed bank came from
    // a current run.
    EXPECT_EQ (installed->sectionResults[0].status, 0);   // compiled while current, not a stale run

    // The held run was generation 1; every later run compiled the newest request (a left-over wake
    // may add one more run of the same number).
    const auto runs = f.compiler.runsSoFar();
    ASSERT_GE (runs.size(), 2u);
    EXPECT_EQ (runs.front(), 1);
    for (size_t i = 1; i < runs.size(); ++i)
        EXPECT_EQ (runs[i], 3);
}

TEST (ChordGenerationThread, StopsMidCompileWhenTheRunChecksForStaleness)
{
    BankExchange banks;
    std::atomic<bool> compiling { false };
    ChordGenerationThread thread { banks, [] (PersistentState&, juce::int64&) {},
                                   [&] (const PersistentState&, juce::int64 g, const CompiledSectionBankPtr&,
                                        const std::function<bool()>& isStale)
                                   {
                                       // A song too long to finish: only the exit request ends it.
                                       compiling = true;
                                       // isStale can turn true here only through stop, because no
                                       // further request is made.
                                       while (! isStale())
                                           juce::Thread::sleep (1);
                                       CompiledSectionBank bank;
                                       bank.generation = g;
                                       return bank;
                                   } };
    thread.startThread();
    banks.requestGeneration();
    thread.wake();
    ASSERT_TRUE (waitUntil ([&] { return compiling.load(); }));

    // stop must end the run through isStale, since this compile never returns otherwise, and the
    // thread must be gone once stop returns.
    thread.stop();
    EXPECT_FALSE (thread.isThreadRunning());
    EXPECT_EQ (banks.load(), nullptr);   // the abandoned run installs nothing
}
