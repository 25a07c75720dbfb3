/*
 * Runs the background compile loop. run sleeps on the wake event; each wake calls
 * compileUntilCurrent. That copies the model and compiles it for the newest request number,
 * passing the current bank as the previous one. It installs the result only if no newer request
 * arrived meanwhile, and otherwise starts again at once.
 */
#include "processor/ChordGenerationThread.h"

ChordGenerationThread::ChordGenerationThread (BankExchange& exchange, ModelCopier copier, BankCompiler compiler)
    : juce::Thread ("ChordGenerationThread"),
      banks (exchange),
      copyModel (std::move (copier)),
      compile (std::move (compiler))
{
}

ChordGenerationThread::~ChordGenerationThread()
{
    stop();
}

void ChordGenerationThread::wake()
{
    wakeEvent.signal();
}

void ChordGenerationThread::stop()
{
    signalThreadShouldExit();
    // The exit flag is set before the signal, so the woken wait in run returns at once and the
    // check after it sees the flag, rather than waiting out the 2000 ms time-out.
    wake();
    stopThread (stopTimeoutMs);
}

void ChordGenerationThread::run()
{
    while (! threadShouldExit())
    {
        // The time-out only serves to look at the exit request again.
        if (! wakeEvent.wait (2000))
            continue;

        if (threadShouldExit())
            return;

        compileUntilCurrent();
    }
}

void ChordGenerationThread::compileUntilCurrent()
{
    while (! threadShouldExit())
    {
        const auto request = banks.latestRequest();
        // The request number is captured at the start of this pass, so any requestGeneration on
        // another thread during the compile makes isStale true.
        const auto isStale = [this, request] { return threadShouldExit() || banks.latestRequest() != request; };

        try
        {
            PersistentState copy;
            juce::int64 revision = 0;
            copyModel (copy, revision);

            auto bank = std::make_shared<CompiledSectionBank> (compile (copy, request, banks.load(), isStale));
            bank->stateRevision = revision;

            // A stale bank is dropped here and the outer loop compiles again for the newer
            // request.
            if (! isStale())
            {
                banks.install (std::move (bank));
                return;
            }
        }
        catch (...)
        {
            // Out of memory mid-compile: keep the current bank; the next request tries again.
            return;
        }
    }
}
