#include "support/PrepareDisplay.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <vector>

namespace
{
    /** Runs the host tests from inside a started JUCE application: a plain main has no message loop set up
        the way a real host's is, and work posted to the loop would never run before exit. */
    class TestHostApplication : public juce::JUCEApplicationBase
    {
    public:
        const juce::String getApplicationName() override { return "VeltraneTestHost"; }
        const juce::String getApplicationVersion() override { return "1.3.7"; }
        bool moreThanOneInstanceAllowed() override { return true; }

        void initialise (const juce::String&) override
        {
            // gtest wants argv: rebuild it from the command line JUCE kept.
            const auto parameters = getCommandLineParameterArray();
            std::vector<std::string> arguments { "veltrane_test_host" };
            for (const auto& p : parameters)
                arguments.push_back (p.toStdString());

            std::vector<char*> argv;
            for (auto& a : arguments)
                argv.push_back (a.data());

            auto argc = (int) argv.size();
            testing::InitGoogleTest (&argc, argv.data());

            setApplicationReturnValue (RUN_ALL_TESTS());
            quit();
        }

        void shutdown() override {}
        void anotherInstanceStarted (const juce::String&) override {}
        void systemRequestedQuit() override { quit(); }
        void suspended() override {}
        void resumed() override {}
        void unhandledException (const std::exception*, const juce::String&, int) override
        {
            setApplicationReturnValue (1);
        }
    };
}

// A bare X server needs the window-manager atoms before JUCE opens its first window (the editor tests).
static const bool displayPrepared = (prepareDisplayForWindows(), true);

START_JUCE_APPLICATION (TestHostApplication)
