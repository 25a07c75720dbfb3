#include "kit/platform/DiskSync.h"
#include "kit/services/AtomicTextFile.h"

#include <gtest/gtest.h>

namespace
{
/** Notes each disk step with what the files hold at that moment, then does the real step (or fails). */
struct RecordingSteps : tavrin::AtomicWriteSteps
{
    explicit RecordingSteps (juce::File targetToWatch) : target (std::move (targetToWatch)) {}

    bool syncFile (const juce::File& temporaryFile) override
    {
        steps.add ("sync " + (temporaryFile == target ? juce::String ("target") : temporaryFile.loadFileAsString())
                   + " / target " + target.loadFileAsString());
        return ! failSync && AtomicWriteSteps::syncFile (temporaryFile);
    }

    bool replace (const juce::TemporaryFile& temporary) override
    {
        steps.add ("replace");
        return AtomicWriteSteps::replace (temporary);
    }

    bool syncFolder (const juce::File& folder) override
    {
        steps.add ("sync folder " + juce::String (folder == target.getParentDirectory() ? "of target" : "elsewhere")
                   + " / target " + target.loadFileAsString());
        return AtomicWriteSteps::syncFolder (folder);
    }

    juce::File target;
    bool failSync = false;
    juce::StringArray steps;
};

/** A folder holding one saved file, "old", and the steps of the next write to it. */
struct AtomicWriteOrder : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory().wasOk());
        ASSERT_TRUE (target.replaceWithText ("old"));
    }

    void TearDown() override { folder.deleteRecursively(); }

    const juce::TemporaryFile folderHolder;
    const juce::File folder = folderHolder.getFile();
    const juce::File target = folder.getChildFile ("settings.json");
    RecordingSteps steps { target };
};
}

// A power cut right after a save must find the old file or the whole new one: a kept file reaches the disk
// before it replaces the target, and the folder's new entry after. A lease renewed on a timer is replaced
// the same way but never waits for the disk.
TEST_F (AtomicWriteOrder, AKeptFileIsOnTheDiskBeforeItReplacesTheTargetARenewedOneIsNeverSynced)
{
    struct Case { const char* name; tavrin::FileLifetime lifetime; juce::StringArray steps; };
    const Case cases[] {
        { "kept", tavrin::FileLifetime::kept, { "sync new / target old", "replace", "sync folder of target / target new" } },
        { "renewed", tavrin::FileLifetime::renewed, { "replace" } },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (target.replaceWithText ("old"));
        steps.steps.clear();
        const auto result = tavrin::writeBytesAtomically (target, "new", 3, juce::TemporaryFile::useHiddenFile, steps, c.lifetime);

        ASSERT_TRUE (result.wasOk()) << c.name << ": " << result.getErrorMessage();
        EXPECT_EQ (steps.steps.joinIntoString (", "), c.steps.joinIntoString (", ")) << c.name;
        EXPECT_EQ (target.loadFileAsString(), "new") << c.name;
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << c.name << ": the temporary file is gone";
    }
}

TEST_F (AtomicWriteOrder, AFailedSyncLeavesTheTargetAsItWas)
{
    steps.failSync = true;
    const auto result = tavrin::writeBytesAtomically (target, "new", 3, juce::TemporaryFile::useHiddenFile, steps);

    EXPECT_TRUE (result.failed());
    EXPECT_EQ (steps.steps, juce::StringArray ({ "sync new / target old" }));
    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "the temporary file is gone";
}

// The platform's own sync calls on real files: a written file and its folder sync, a missing file does not.
TEST (AtomicTextFile, ThePlatformSyncsRealFilesAndFolders)
{
    const juce::TemporaryFile folderHolder;
    const auto folder = folderHolder.getFile();
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto file = folder.getChildFile ("state.json");

    EXPECT_TRUE (tavrin::writeTextAtomically (file, "{}"));
    EXPECT_EQ (file.loadFileAsString(), "{}");
    EXPECT_TRUE (tavrin::syncFileToDisk (file));
    EXPECT_TRUE (tavrin::syncFolderToDisk (folder));
    EXPECT_FALSE (tavrin::syncFileToDisk (folder.getChildFile ("missing.json")));
    folder.deleteRecursively();
}
