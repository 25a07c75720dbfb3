/*
 * Puts a shell script named xdg-open in a fresh temp folder at the front of PATH, and restores
 * PATH and deletes the folder on destruction. The script appends each run's arguments to
 * starts.log; starts parses that log back into argument lists, and waitForStarts polls it.
 */
#include "support/StandInOpener.h"

#include "support/WaitUntil.h"

#include <cstdlib>

StandInOpener::StandInOpener()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("opener-" + juce::Uuid().toString())),
      log (folder.getChildFile ("starts.log"))
{
    folder.createDirectory();

    // Each start writes its record to a private file, then renames it into place, so a half-written
    // record is never read. Arguments are separated by a NUL byte, records by a line.
    const auto script = folder.getChildFile ("xdg-open");
    // $$ is the shell's process id, so starts running at once write separate record files.
    script.replaceWithText ("#!/bin/sh\n"
                            "record=\"" + folder.getFullPathName() + "/record.$$\"\n"
                            "for argument in \"$@\"; do printf '%s\\0' \"$argument\"; done > \"$record\"\n"
                            "printf '\\n' >> \"$record\"\n"
                            "cat \"$record\" >> \"" + log.getFullPathName() + "\"\n"
                            "rm -f \"$record\"\n",
                            false, false, "\n");
    script.setExecutePermission (true);

    if (const auto* path = std::getenv ("PATH"))
    {
        oldPath = path;
        hadPath = true;
    }

    // An unset PATH becomes just the folder; the destructor restores it, or unsets it again if it
    // was unset.
    const auto newPath = folder.getFullPathName() + (hadPath ? ":" + juce::String (oldPath) : juce::String());
    ::setenv ("PATH", newPath.toRawUTF8(), 1);
}

StandInOpener::~StandInOpener()
{
    if (hadPath)
        ::setenv ("PATH", oldPath.c_str(), 1);
    else
        ::unsetenv ("PATH");

    folder.deleteRecursively();
}

juce::Array<juce::StringArray> StandInOpener::starts() const
{
    juce::MemoryBlock bytes;
    log.loadFileAsData (bytes);

    juce::Array<juce::StringArray> result;
    juce::StringArray current;
    juce::MemoryOutputStream argument;

    // Each NUL ends an argument; a newline ends a record only when no argument is half-built, so a
    // newline inside an argument stays part of it. For example, the bytes a, NUL, b, NUL, newline
    // give one record {a, b}.
    for (size_t i = 0; i < bytes.getSize(); ++i)
    {
        const auto c = static_cast<char> (bytes[i]);

        if (c == '\0')
        {
            current.add (argument.toUTF8());
            argument.reset();
        }
        else if (c == '\n' && argument.getDataSize() == 0)
        {
            result.add (current);
            current.clear();
        }
        else
        {
            argument.writeByte (c);
        }
    }

    return result;
}

bool StandInOpener::waitForStarts (int count) const
{
    return waitUntil ([&] { return starts().size() >= count; });
}
