#pragma once

#include "support/WaitUntil.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

/** A fresh temporary folder that also serves as HOME while the object lives, so JUCE's user folders
    (~/.config on Linux) point into it and the real user's files are never touched. */
class ScopedTempHome
{
public:
    ScopedTempHome()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("kit-services-" + juce::Uuid().toString()))
    {
        root.getChildFile ("home").createDirectory();

        if (const auto* home = std::getenv ("HOME"))
        {
            oldHome = home;
            hadHome = true;
        }

        ::setenv ("HOME", getHome().getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedTempHome()
    {
        if (hadHome)
            ::setenv ("HOME", oldHome.c_str(), 1);
        else
            ::unsetenv ("HOME");

        root.deleteRecursively();
    }

    /** The temporary root; HOME is its child "home". */
    const juce::File& getRoot() const noexcept { return root; }

    juce::File getHome() const { return root.getChildFile ("home"); }

    /** JUCE's application-data folder under the sandboxed HOME. */
    static juce::File appData() { return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory); }

private:
    juce::File root;
    std::string oldHome;
    bool hadHome = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedTempHome)
};
