#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** A stand-in `xdg-open` placed first on PATH while this object lives. Each start appends one record
    of its arguments to a log, so a test sees exactly what reached the opener and how it was split into
    arguments; nothing is opened. Not for tests that run in parallel threads of one process (PATH is
    process-wide). */
class StandInOpener
{
public:
    StandInOpener();
    ~StandInOpener();

    /** The argument lists of the starts so far, in order, each as one StringArray. */
    juce::Array<juce::StringArray> starts() const;

    /** Waits (with a guard deadline only for hangs) until at least `count` starts are recorded. */
    bool waitForStarts (int count) const;

private:
    juce::File folder, log;
    std::string oldPath;
    bool hadPath = false;

    JUCE_DECLARE_NON_COPYABLE (StandInOpener)
};
