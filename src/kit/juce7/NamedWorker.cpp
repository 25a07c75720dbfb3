/*
 * Runs queued std::function jobs one at a time on a single juce::Thread. The queue, jobRunning and
 * the jobFinished event are shared between callers and the Runner under queueLock. addJob pushes a
 * job and wakes the thread; the Runner pops one job, marks it running and resets jobFinished, then
 * signals the event again once the job is done. removeAllJobs empties the queue and waits on that
 * event, and the destructor does so before stopping the thread.
 */
#include "kit/juce7/NamedWorker.h"

namespace tavrin
{

class NamedWorker::Runner : public juce::Thread
{
public:
    explicit Runner (NamedWorker& ownerToUse)
        : juce::Thread (ownerToUse.name), owner (ownerToUse)
    {
    }

    void run() override
    {
        // JUCE's own attempt fails on Linux for long names; the system keeps the short form.
        juce::Thread::setCurrentThreadName (systemThreadName (owner.name));

        while (! threadShouldExit())
        {
            Job job;

            {
                const juce::ScopedLock sl (owner.queueLock);

                if (! owner.queue.empty())
                {
                    job = std::move (owner.queue.front());
                    owner.queue.pop_front();
                    // Set under the same lock that popped the job, so removeAllJobs never sees an
                    // empty queue while a popped job is not yet marked running.
                    owner.jobRunning = true;
                    // Cleared for each job, so an interruption asked of one job does not carry
                    // over to the next.
                    owner.interruptRequested = false;
                    owner.jobFinished.reset();
                }
            }

            if (job == nullptr)
            {
                // Sleeps until addJob or the destructor calls notify.
                wait (-1);
                continue;
            }

            try
            {
                job();
            }
            catch (...)
            {
                jassertfalse; // a job must not throw; the worker keeps running
            }

            job = nullptr; // release what the job held before reporting it finished

            const juce::ScopedLock sl (owner.queueLock);
            owner.jobRunning = false;
            owner.jobFinished.signal();
        }
    }

private:
    NamedWorker& owner;
};

NamedWorker::NamedWorker (const juce::String& threadName)
    : name (threadName), jobFinished (true)
{
    // Signalled from the start, so a wait on it returns at once when no job has ever run.
    jobFinished.signal();
    runner = std::make_unique<Runner> (*this);
    runner->startThread();
}

NamedWorker::~NamedWorker()
{
    removeAllJobs (true, 5000);
    // Jobs are dropped first; notify then wakes a thread blocked in wait(-1) so it sees the exit
    // flag.
    runner->signalThreadShouldExit();
    runner->notify();
    runner->stopThread (5000);
}

void NamedWorker::addJob (Job job)
{
    if (job == nullptr)
        return;

    {
        const juce::ScopedLock sl (queueLock);
        queue.push_back (std::move (job));
    }

    runner->notify();
}

bool NamedWorker::removeAllJobs (bool interruptRunningJob, int timeOutMs)
{
    std::deque<Job> dropped;

    {
        const juce::ScopedLock sl (queueLock);
        dropped.swap (queue);

        if (! jobRunning)
            return true;

        if (interruptRunningJob)
            interruptRequested = true;
    }

    // The dropped jobs are destroyed here, outside the lock, so their captured state is released
    // without holding queueLock.
    dropped.clear();
    jobFinished.wait (timeOutMs);

    const juce::ScopedLock sl (queueLock);
    return ! jobRunning;
}

bool NamedWorker::shouldExit() const noexcept
{
    return interruptRequested.load() || (runner != nullptr && runner->threadShouldExit());
}

int NamedWorker::getNumJobs() const
{
    const juce::ScopedLock sl (queueLock);
    return (int) queue.size() + (jobRunning ? 1 : 0);
}

juce::String NamedWorker::systemThreadName (const juce::String& fullName)
{
    constexpr size_t maxBytes = 15;
    auto chars = fullName.getCharPointer();
    size_t bytes = 0;
    int count = 0;

    while (! chars.isEmpty())
    {
        const auto size = juce::CharPointer_UTF8::getBytesRequiredFor (*chars);

        // Stops before a character that would pass 15 bytes: a 14-byte ASCII prefix followed by a
        // two-byte character keeps 14 bytes rather than splitting it.
        if (bytes + size > maxBytes)
            break;

        bytes += size;
        ++count;
        ++chars;
    }

    // substring counts characters, hence count rather than bytes: "Audio analysis worker" keeps
    // "Audio analysis ".
    return fullName.substring (0, count);
}

} // namespace tavrin
