#include <gtest/gtest.h>

#include "ProcessorTestSupport.h"
#include "editor/ProjectLibrary.h"
#include "kit/services/FileServicesTestSupport.h"
#include "kit/services/KitTestSupport.h"
#include "kit/services/McpFiles.h"
#include "kit/services/SettingsStore.h"
#include "support/DiskSyncCounter.h"
#include "sync/SyncFileFormat.h"

#include <functional>

// A disk sync costs milliseconds, far more on a busy or spinning disk, and the timers that renew the leases
// run on the host's message thread: only what a user would lose waits for the disk.

namespace
{
    ProjectLibrary::Song anySong()
    {
        return { [] { return juce::JSON::parse (R"({"sections": ["A"]})"); },
                 [] (const juce::var&) { return juce::Result::ok(); },
                 [] (const juce::var&) { return juce::Result::ok(); },
                 [] { return false; } };
    }
}

TEST (DiskSync, OnlyTheUsersWorkWaitsForTheDisk)
{
    if (! DiskSyncCounter::isAvailable())
        GTEST_SKIP() << "this platform's disk syncs cannot be counted";

    const ScopedTempFolder temp;
    const auto& folder = temp.get();

    struct Case { const char* name; bool waitsForTheDisk; std::function<bool()> write; };
    const Case cases[] {
        { "a project save", true, [&]
          {
              ProjectLibrary library (folder.getChildFile ("projects"), anySong());
              library.saveProject ("Song", "");
              return folder.getChildFile ("projects/Song.json").existsAsFile();
          } },
        { "a settings change", true, [&]
          {
              return tavrin::SettingsStore ("TAVRIN/Veltrane", folder).updateSettingsSection ("ui", "scale", 2);
          } },
        { "a linked-instance state or leader file renewal", false, [&]
          {
              return InstanceSync::SyncFileFormat::writeAtomically (folder.getChildFile ("shared/state.json"), "{}");
          } },
        { "an AI bridge presence renewal", false, [&]
          {
              return tavrin::McpFiles::writeJsonFileAtomically (folder.getChildFile ("mcp/presence.json"),
                                                                juce::JSON::parse (R"({"leaseUntilMs": 1})"), 4096).wasOk();
          } },
    };

    for (const auto& c : cases)
    {
        const DiskSyncCounter syncs;
        ASSERT_TRUE (c.write()) << c.name;

        if (c.waitsForTheDisk)
            EXPECT_GT (syncs.count(), 0) << c.name;
        else
            EXPECT_EQ (syncs.count(), 0) << c.name;
    }
}

// Every instance renews its linked-instance state file every 2 s, Sync Off too, and its AI bridge presence
// every 5 s: twenty instances in a song must not make twenty disk syncs a second.
TEST (DiskSync, AnIdleInstanceMakesNoDiskSyncOnceItHasStarted)
{
    if (! DiskSyncCounter::isAvailable())
        GTEST_SKIP() << "this platform's disk syncs cannot be counted";

    const ScopedTempHome home;
    const auto data = ScopedTempHome::appData();

    VeltraneProcessor processor;
    const auto presence = data.getChildFile ("TAVRIN/MCP/bridge/v1/instances").getChildFile (processor.getMcpInstanceId())
                              .getChildFile ("presence.json");
    const auto stateFile = [&] { return data.getChildFile ("TAVRIN/Veltrane/shared").findChildFiles (juce::File::findFiles, false, "*.json"); };

    ASSERT_TRUE (waitUntil ([&] { return presence.existsAsFile() && stateFile().size() == 1; }));
    const auto state = stateFile().getFirst();

    // Renewals are told by a new modification time: each one replaces the file.
    const DiskSyncCounter syncs;
    int stateRenewals = 0, presenceRenewals = 0;
    auto stateTime = state.getLastModificationTime(), presenceTime = presence.getLastModificationTime();

    const auto renewed = [] (const juce::File& file, juce::Time& last, int& renewals)
    {
        const auto time = file.getLastModificationTime();

        if (time != last)
            ++renewals;

        last = time;
    };

    ASSERT_TRUE (waitUntil ([&]
    {
        renewed (state, stateTime, stateRenewals);
        renewed (presence, presenceTime, presenceRenewals);
        return stateRenewals >= 2 && presenceRenewals >= 1;
    }));

    EXPECT_EQ (syncs.count(), 0);
}
