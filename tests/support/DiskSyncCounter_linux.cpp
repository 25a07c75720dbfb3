#include "support/DiskSyncCounter.h"

#include <atomic>
#include <dlfcn.h>

namespace
{
    std::atomic<int> syncs { 0 };

    template <typename Function>
    Function next (const char* name)
    {
        return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
    }
}

// The program's definitions win over the C library's for every call in the program, JUCE's included.
extern "C" int fsync (int fd)
{
    static const auto real = next<int (*) (int)> ("fsync");
    ++syncs;
    return real (fd);
}

extern "C" int fdatasync (int fd)
{
    static const auto real = next<int (*) (int)> ("fdatasync");
    ++syncs;
    return real (fd);
}

DiskSyncCounter::DiskSyncCounter() : atStart (syncs.load()) {}

int DiskSyncCounter::count() const { return syncs.load() - atStart; }

bool DiskSyncCounter::isAvailable() { return true; }
