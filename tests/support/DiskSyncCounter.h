#pragma once

/** Counts the calls of this process, on any thread, that force a file to the disk (fsync and fdatasync,
    which JUCE's FileOutputStream::flush and the kit's atomic writer make) while the object lives.
    Linux only (DiskSyncCounter_<platform>.cpp): the test program's own fsync takes the place of the C
    library's and counts before it passes the call on. A Windows program reaches FlushFileBuffers through
    its import table, which no definition of ours replaces: there isAvailable() is false. */
class DiskSyncCounter
{
public:
    DiskSyncCounter();

    /** The syncs since construction. */
    int count() const;

    static bool isAvailable();

private:
    int atStart = 0;
};
