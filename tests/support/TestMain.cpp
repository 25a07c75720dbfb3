#include "support/PrepareDisplay.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <string>

// JUCE's message manager exists for the whole run, so tests can run timers and message loops.
int main (int argc, char** argv)
{
    // ctest's "display" fixture runs these two (see tests/CMakeLists.txt).
    if (argc == 3 && std::string (argv[1]) == "--keep-display-open")
        return keepDisplayOpen (argv[2]);

    if (argc == 3 && std::string (argv[1]) == "--release-display")
        return releaseDisplay (argv[2]);

    testing::InitGoogleTest (&argc, argv);
    prepareDisplayForWindows();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
