#include "kit/services/KitTestSupport.h"
#include "support/ComponentHarness.h"

#include <gtest/gtest.h>

/** The built Standalone app on the test display: it opens its window with the editor and keeps running. */
TEST (StandaloneOnScreen, RunsFiveSecondsWithoutCrashing)
{
    VELTRANE_REQUIRE_DISPLAY();
    const auto* path = std::getenv ("VELTRANE_STANDALONE_BINARY");

    if (path == nullptr || ! juce::File (path).existsAsFile())
        GTEST_SKIP() << "VELTRANE_STANDALONE_BINARY names no built app";

    ScopedTempHome home;
    juce::ChildProcess app;
    ASSERT_TRUE (app.start (juce::StringArray { "env", "HOME=" + home.getHome().getFullPathName(), "TAVRIN_OPENGL=0", path },
                            juce::ChildProcess::wantStdErr));

    // Five seconds on screen; the app must still be running afterwards (a crash ends it early).
    const auto ended = app.waitForProcessToFinish (5000);
    EXPECT_FALSE (ended) << "exit code " << app.getExitCode() << "\n" << app.readAllProcessOutput();

    if (! ended)
        app.kill();
}
