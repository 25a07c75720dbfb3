#pragma once

#include <juce_core/juce_core.h>

#include <deque>
#include <functional>

namespace tavrin
{

/** One background thread that runs queued jobs in order, under the name its owner chose.

    Replaces a one-thread juce::ThreadPool, whose JUCE 7 threads are all called "Pool", and works around
    juce::Thread::setCurrentThreadName failing on Linux for names above 15 bytes: the thread keeps the
    full name (juce::Thread::getThreadName) and the system sees its first 15 bytes.

    Jobs are added from any thread. A running job may poll shouldExit() to end early when its owner
    removes all jobs with interruption. The destructor removes all jobs, interrupting a running one,
    waits up to 5000 ms and stops the thread. */
class NamedWorker
{
public:
    using Job = std::function<void()>;

    /** Starts the thread. */
    explicit NamedWorker (const juce::String& threadName);

    /** Removes every job (interrupting a running one, waiting up to 5000 ms) and stops the thread. */
    ~NamedWorker();

    /** Queues a job; it runs after those queued before it. Any thread. */
    void addJob (Job job);

    /** Drops the queued jobs; when `interruptRunningJob` is set a running job is asked to exit.
        Waits up to `timeOutMs` for a running job to finish (negative = no time-out).
        Returns true when no job is running afterwards. Any thread but the worker's own. */
    bool removeAllJobs (bool interruptRunningJob, int timeOutMs);

    /** True inside a job that should end early (its owner removed all jobs, or the worker is ending).
        Worker thread. */
    bool shouldExit() const noexcept;

    /** The full thread name. */
    const juce::String& getName() const noexcept { return name; }

    /** The number of jobs queued or running. Any thread. */
    int getNumJobs() const;

    /** The name the operating system shows: at most the first 15 bytes of UTF-8, cut at a character. */
    static juce::String systemThreadName (const juce::String& fullName);

private:
    class Runner;

    const juce::String name;
    juce::CriticalSection queueLock;
    std::deque<Job> queue;
    bool jobRunning = false;
    std::atomic<bool> interruptRequested { false };
    juce::WaitableEvent jobFinished;
    std::unique_ptr<Runner> runner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NamedWorker)
};

} // namespace tavrin
