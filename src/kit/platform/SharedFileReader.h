#pragma once

#include <juce_core/juce_core.h>

#include <istream>
#include <memory>

namespace tavrin
{

/** Opens a file that other processes replace while it is read (the sync and shared files) as a binary
    input stream, positioned at the start. On Windows the file is opened by its wide path and with
    every sharing mode, so a writer's ReplaceFileW is neither refused while this handle is open nor
    makes this open fail midway (a narrow path would also lose names outside the ANSI code page); on
    Linux it is a std::ifstream (rename never conflicts with an open file). Null when the file cannot
    be opened. Any thread. */
std::unique_ptr<std::istream> openSharedForReading (const juce::File& file);

/** What tells a reader that another process replaced a shared file: its modification time in the finest
    unit the system keeps (nanoseconds on Linux, 100 ns on Windows: the C runtime's stat would give whole
    seconds there, hiding two writes of one size within a second) and its size. False when the file
    cannot be asked. Any thread. */
bool sharedFileStamp (const juce::File& file, juce::int64& modifiedTicks, juce::int64& sizeBytes);

} // namespace tavrin
