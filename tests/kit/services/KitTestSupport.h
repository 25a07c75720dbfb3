#pragma once

#include "support/TestPlatform.h"
#include "support/WaitUntil.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <memory>
#include <string>

/** A fresh temporary folder whose child "home" serves as the user's home while the object lives, so
    JUCE's user folders (~/.config on Linux, the profile's AppData on Windows: support/TestPlatform.h)
    point into it and the real user's files are never touched. */
class ScopedTempHome
{
public:
    ScopedTempHome() = default;

    ~ScopedTempHome()
    {
        userHome.reset();
        root.deleteRecursively();
    }

    /** The temporary root; the home is its child "home". */
    const juce::File& getRoot() const noexcept { return root; }

    juce::File getHome() const { return root.getChildFile ("home"); }

    /** JUCE's application-data folder under the sandboxed home. */
    static juce::File appData() { return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory); }

private:
    static juce::File made (const juce::File& folder)
    {
        folder.getChildFile ("home").createDirectory();
        return folder;
    }

    juce::File root = made (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("kit-services-" + juce::Uuid().toString()));
    std::unique_ptr<ScopedUserHome> userHome = std::make_unique<ScopedUserHome> (getHome());

    JUCE_DECLARE_NON_COPYABLE (ScopedTempHome)
};
