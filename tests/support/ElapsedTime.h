#pragma once

#include <juce_core/juce_core.h>

/** Milliseconds that running `action` took on this thread's clock.

    Only for bounds that tell a prompt stop from waiting out a time-out many times as long (a destructor that
    cancels its request against one that sits out a 30 s connection time-out); never for speed goals. */
template <typename Action>
double millisecondsToRun (Action&& action)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    action();
    return juce::Time::getMillisecondCounterHiRes() - start;
}
