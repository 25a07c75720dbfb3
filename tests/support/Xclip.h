#pragma once

#include <juce_core/juce_core.h>

// xclip, a second X client that reads the clipboard as other programs do (Linux tests only).

/** True when xclip is installed (scripts/install-deps.sh installs it). */
inline bool hasXclip()
{
    juce::ChildProcess which;
    return which.start (juce::StringArray { "sh", "-c", "command -v xclip" }) && which.readAllProcessOutput().isNotEmpty();
}

/** What xclip reads from the clipboard in one form; false when it did not finish or failed. */
inline bool xclipReads (const char* target, juce::String& output)
{
    juce::ChildProcess xclip;

    if (! xclip.start (juce::StringArray { "xclip", "-o", "-selection", "clipboard", "-t", target }))
        return false;

    // Only a hang is caught here: the owner answers at once.
    if (! xclip.waitForProcessToFinish (20000))
    {
        xclip.kill();
        return false;
    }

    output = xclip.readAllProcessOutput();
    return xclip.getExitCode() == 0;
}
