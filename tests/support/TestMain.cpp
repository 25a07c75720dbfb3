#include "support/PrepareDisplay.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// JUCE's message manager exists for the whole run, so tests can run timers and message loops.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    prepareDisplayForWindows();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
