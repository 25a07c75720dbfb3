#pragma once

#include <juce_events/juce_events.h>

/** Waits for something another thread or the message loop brings about, with a generous guard deadline
    that only catches a hang: tests never assert how long it took. On the message thread the loop runs
    between looks, so timers and posted messages are delivered. */
template <typename Condition>
bool waitUntil (Condition condition, int guardMilliseconds = 20000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) guardMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        if (juce::MessageManager::existsAndIsCurrentThread())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        else
            juce::Thread::yield();
    }

    return true;
}
