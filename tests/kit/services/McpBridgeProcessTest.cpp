/*
 * Runs a separate client executable against a live bridge to check the file-based request exchange
 * from end to end. The bridge works on one in-memory JSON project through callbacks and publishes
 * its instance under a root folder. The client finds the instance there, reads the project and
 * writes it back with a new title. The test pumps the message loop until the client exits, then
 * checks the two response lines the client printed, the installed title, and that no request files
 * or instance folders are left behind.
 */
#include "kit/services/McpPluginBridge.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

// A real client process talks to a bridge driven by its own 100 ms timer on this message loop.
TEST (McpBridgeProcess, AClientInAnotherProcessReadsAndReplacesTheProject)
{
    // TemporaryFile only supplies a unique path; the path becomes a directory here and is deleted
    // by hand at the end.
    juce::TemporaryFile rootHolder;
    const auto root = rootHolder.getFile();
    ASSERT_TRUE (root.createDirectory().wasOk());

    auto installed = juce::JSON::parse (R"({"title":"first","sections":[{"name":"A"}],"activeSectionIndex":0})");

    tavrin::McpPluginBridge::Config config;
    config.exportJson = [&] { return installed.clone(); };
    config.validateJson = [] (const juce::var& v) { return v.hasProperty ("title") ? juce::Result::ok() : juce::Result::fail ("No title"); };
    config.applyJson = [&] (const juce::var& v) { installed = v.clone(); return juce::Result::ok(); };
    config.describe = [] { tavrin::McpPluginBridge::Description d; d.product = "Veltrane"; d.pluginVersion = "1.3.7"; return d; };
    // Changes to activeSectionIndex alone do not count as content changes.
    config.ignoredKeys = { "activeSectionIndex" };
    config.rootFolder = root.getFullPathName();

    {
        tavrin::McpPluginBridge bridge (std::move (config));
        ASSERT_TRUE (bridge.isStarted()) << bridge.getLastError();

        juce::ChildProcess client;
        // The last argument gives the client 30000 ms for its own waits, well inside this test's
        // 60000 ms guard.
        ASSERT_TRUE (client.start (juce::StringArray { VELTRANE_MCP_CLIENT, root.getFullPathName(), "from the client", "30000" }));

        const auto guard = juce::Time::getMillisecondCounter() + 60000;

        // The bridge is driven from this thread's message loop, so the loop must run while
        // waiting, or no request would ever be answered.
        while (client.isRunning() && juce::Time::getMillisecondCounter() < guard)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        ASSERT_FALSE (client.isRunning()) << "the client did not finish";
        const auto output = client.readAllProcessOutput();
        EXPECT_EQ (client.getExitCode(), 0u) << output;

        juce::StringArray lines;
        lines.addLines (output.trim());
        ASSERT_EQ (lines.size(), 2) << output;

        const auto got = juce::JSON::parse (lines[0])["value"];
        EXPECT_TRUE ((bool) got["ok"]);
        EXPECT_EQ (got["instanceId"].toString(), bridge.getInstanceId());
        // Revision 1 for the first read; after the client's write the revision is 2.
        EXPECT_EQ ((int) got["revision"], 1);
        EXPECT_EQ (got["project"]["title"].toString(), "first");

        const auto set = juce::JSON::parse (lines[1])["value"];
        EXPECT_TRUE ((bool) set["ok"]) << set["errorMessage"].toString();
        EXPECT_TRUE ((bool) set["contentChanged"]);
        EXPECT_EQ ((int) set["revision"], 2);
        EXPECT_EQ (set["changeId"].toString(), "client-change");
        EXPECT_EQ (installed["title"].toString(), "from the client");

        const auto folder = bridge.getInstanceFolder();
        EXPECT_EQ (folder.getChildFile ("requests").getNumberOfChildFiles (juce::File::findFiles, "*"), 0);
    }

    // Leaving the scope destroys the bridge, which must remove its instance folder from the root.
    EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    root.deleteRecursively();
}
