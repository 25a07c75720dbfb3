/*
 * Counts heap traffic and lock notes per thread. The replaced global new and delete operators
 * route through allocate and release, which bump a thread-local Counters only while run has marked
 * the calling thread active, so work on other threads is never counted. run adds the difference
 * between the counters before and after work to the guard's own totals.
 */
#include "support/AudioThreadGuard.h"

#include <cstdlib>
#include <new>

namespace
{
    struct Counters
    {
        bool active = false;
        std::size_t allocations = 0, frees = 0, locks = 0;
    };

    thread_local Counters counters;

    void* allocate (std::size_t size)
    {
        if (counters.active)
            ++counters.allocations;

        // A zero-byte request still gets a distinct non-null block, because malloc is asked for
        // one byte.
        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void release (void* p) noexcept
    {
        if (p != nullptr && counters.active)
            ++counters.frees;

        std::free (p);
    }
}

void AudioThreadGuard::run (const std::function<void()>& work)
{
    const auto before = counters;
    counters.active = true;
    work();
    counters.active = false;

    allocationCount += counters.allocations - before.allocations;
    freeCount += counters.frees - before.frees;
    lockCount += counters.locks - before.locks;
}

void AudioThreadGuard::noteLockTaken() noexcept
{
    if (counters.active)
        ++counters.locks;
}

bool AudioThreadGuard::isGuardedThread() noexcept { return counters.active; }

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn allocate's bad_alloc into a null result instead of letting it escape.
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
