#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <thread>

/** Runs `work` on a worker thread and waits for it up to a guard deadline that only catches a hang (an
    endless loop on hostile input), so such a fault fails its own test instead of stalling the whole run.
    True when the work finished. The worker is detached: on false it is left running, so the work must own
    or outlive everything it touches (leak what it uses rather than free it under the worker). */
inline bool finishesWithin (int guardMilliseconds, std::function<void()> work)
{
    auto done = std::make_shared<juce::WaitableEvent> (true);
    std::thread ([work = std::move (work), done] { work(); done->signal(); }).detach();
    return done->wait (guardMilliseconds);
}
