#pragma once

#include <cstddef>
#include <functional>

/** Counts heap allocations, frees and lock acquisitions made on this thread while `run` executes.
    The test executable replaces the global operator new and delete to do the counting, so code the
    audio thread reaches can be shown to allocate and free nothing. */
class AudioThreadGuard
{
public:
    /** Runs `work` with counting on for the calling thread. */
    void run (const std::function<void()>& work);

    std::size_t allocations() const noexcept { return allocationCount; }
    std::size_t frees() const noexcept { return freeCount; }
    std::size_t locks() const noexcept { return lockCount; }
    std::size_t violations() const noexcept { return allocationCount + freeCount + lockCount; }

    /** For lock types under test: records an acquisition when the calling thread is being guarded. */
    static void noteLockTaken() noexcept;

    /** True while the calling thread is inside `run`. */
    static bool isGuardedThread() noexcept;

private:
    std::size_t allocationCount = 0, freeCount = 0, lockCount = 0;
};
