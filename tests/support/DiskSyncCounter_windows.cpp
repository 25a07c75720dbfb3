/*
 * Counts no disk syncs here: count is zero, isAvailable false.
 */
#include "support/DiskSyncCounter.h"

DiskSyncCounter::DiskSyncCounter() = default;

int DiskSyncCounter::count() const { return 0; }

bool DiskSyncCounter::isAvailable() { return false; }
