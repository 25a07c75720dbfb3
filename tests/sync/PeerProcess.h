/*
 * Starts a test program as a child process with its standard output captured, and a reader thread
 * turns each printed line into a parsed JSON event that it appends to a shared list under a mutex.
 * Tests then poll that list with waitFor, which rescans it every 5 ms until an event matches, the
 * 30-second guard passes or the output has ended. kill, which the destructor also runs, stops the
 * process and joins the reader.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/** A test program run as a second process; the JSON lines it prints are collected by a reader thread. */
class PeerProcess
{
public:
    // Used both as the deadline for waitFor and as the longest wait for the process to end.
    static constexpr int guardMs = 30000;

    explicit PeerProcess (const juce::StringArray& arguments)
    {
        started = process.start (arguments, juce::ChildProcess::wantStdOut);

        // If the process did not start, no reader thread exists, so kill skips the join.
        if (started)
            reader = std::thread ([this] { readEvents(); });
    }

    // Joining here matters, because destroying a std::thread that is still joinable terminates the
    // program.
    ~PeerProcess() { kill(); }

    bool isStarted() const noexcept { return started; }

    /** SIGKILL: the peer gets no chance to clean up. */
    void kill()
    {
        process.kill();
        process.waitForProcessToFinish (guardMs); // reaps it

        if (reader.joinable())
            reader.join();
    }

    /** The first event of this name that matches, waiting for it up to the guard deadline. */
    juce::var waitFor (const juce::String& name, const std::function<bool (const juce::var&)>& matches = nullptr)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) guardMs;

        for (;;)
        {
            for (const auto& event : events())
                if (event["event"].toString() == name && (matches == nullptr || matches (event)))
                    return event;

            // The end flag alone is not enough: an event appended between the scan above and the
            // flag being set is still caught by the rescan in hasUnread.
            if (juce::Time::getMillisecondCounter() > deadline || (ended && ! hasUnread (name, matches)))
                return {};

            juce::Thread::sleep (5);
        }
    }

    std::vector<juce::var> events() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return received;
    }

    std::vector<juce::var> eventsNamed (const juce::String& name) const
    {
        std::vector<juce::var> result;

        for (const auto& event : events())
            if (event["event"].toString() == name)
                result.push_back (event);

        return result;
    }

    bool waitForExit() { return process.waitForProcessToFinish (guardMs); }

private:
    bool hasUnread (const juce::String& name, const std::function<bool (const juce::var&)>& matches) const
    {
        for (const auto& event : events())
            if (event["event"].toString() == name && (matches == nullptr || matches (event)))
                return true;

        return false;
    }

    void readEvents()
    {
        std::string line;
        char c = 0;

        while (process.readProcessOutput (&c, 1) == 1)
        {
            if (c != '\n')
            {
                line += c;
                continue;
            }

            const auto event = juce::JSON::parse (juce::String::fromUTF8 (line.data(), (int) line.size()));
            line.clear();

            const std::lock_guard<std::mutex> lock (mutex);
            received.push_back (event);
        }

        ended = true;
    }

    juce::ChildProcess process;
    bool started = false;
    std::atomic<bool> ended { false };
    mutable std::mutex mutex;
    std::vector<juce::var> received;
    std::thread reader;
};
