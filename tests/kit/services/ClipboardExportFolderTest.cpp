#include "kit/services/ClipboardExportCleanup.h"
#include "kit/services/ClipboardExportFolder.h"

#include "FileServicesTestSupport.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <array>

namespace
{

using tavrin::makeClipboardExportFolder;

class ClipboardExportFolderTest : public testing::Test
{
protected:
    ScopedTempFolder temp;
    ScopedUserCacheFolder cache { temp.get() };

    juce::File exportsRoot() const { return temp.get().getChildFile ("Tavrin MIDI Exports"); }
};

bool isLowerHexId (const juce::String& name)
{
    return name.length() == 32 && name.containsOnly ("0123456789abcdef");
}

TEST_F (ClipboardExportFolderTest, EachCallMakesAFreshEmptyFolderUnderTheLabel)
{
    const auto first = makeClipboardExportFolder ("Veltrane");
    const auto second = makeClipboardExportFolder ("Veltrane");

    for (const auto& folder : std::array<juce::File, 2> { first, second })
    {
        EXPECT_TRUE (folder.isDirectory()) << folder.getFullPathName();
        EXPECT_EQ (folder.getParentDirectory(), exportsRoot().getChildFile ("Veltrane"));
        EXPECT_TRUE (isLowerHexId (folder.getFileName())) << folder.getFileName();
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }

    EXPECT_NE (first, second);
}

TEST_F (ClipboardExportFolderTest, LabelIsMadeLegalAsAFileName)
{
    const struct { const char* label; const char* folder; } cases[] {
        { "Vel:tra?ne", "Veltrane" },
        { "A/B\\C", "ABC" },
        { "Bass <1>", "Bass 1" },
    };

    for (const auto& c : cases)
    {
        const auto folder = makeClipboardExportFolder (c.label);
        EXPECT_EQ (folder.getParentDirectory(), exportsRoot().getChildFile (c.folder)) << c.label;
        EXPECT_TRUE (folder.isDirectory()) << c.label;
    }
}

TEST_F (ClipboardExportFolderTest, GivesTheEmptyFileWhenTheFolderCannotBeMade)
{
    // A regular file where the exports folder belongs: no folder can be created below it.
    exportsRoot().replaceWithText ("in the way");

    EXPECT_EQ (makeClipboardExportFolder ("Veltrane"), juce::File());
    EXPECT_TRUE (exportsRoot().existsAsFile());
}

TEST_F (ClipboardExportFolderTest, FoldersLiveInTheUsersCacheClosedToOthers)
{
    const auto folder = makeClipboardExportFolder ("Veltrane");
    ASSERT_TRUE (folder.isDirectory());

    for (const auto& f : { exportsRoot(), exportsRoot().getChildFile ("Veltrane"), folder })
        EXPECT_TRUE (isClosedToOthers (f)) << f.getFullPathName();

    // An own folder left open by an older version is closed, not refused (Linux: Windows has no such mode).
    if (openToEveryone (exportsRoot()))
    {
        EXPECT_TRUE (makeClipboardExportFolder ("Veltrane").isDirectory());
        EXPECT_TRUE (isClosedToOthers (exportsRoot()));
    }

    // Without XDG_CACHE_HOME (or with a relative one) the folder is ~/.cache (Windows reads no such variable).
    for (const char* value : { (const char*) nullptr, "relative/cache" })
    {
        ScopedEnvironmentVariable unset { "XDG_CACHE_HOME", value };
        EXPECT_EQ (tavrin::userCacheFolder(), cache.withoutXdgCacheHome());
    }
}

TEST_F (ClipboardExportFolderTest, ALinkOrAnotherUsersFolderIsRefusedAndNothingIsWrittenThere)
{
    // Someone else's folder that the exports folder links to.
    const auto elsewhere = temp.get().getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory().wasOk());
    ASSERT_TRUE (makeSymbolicLink (elsewhere, exportsRoot()));

    EXPECT_EQ (makeClipboardExportFolder ("Veltrane"), juce::File());
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    ASSERT_TRUE (exportsRoot().deleteFile());

    // A folder owned by another user (only root can make one here).
    ASSERT_TRUE (exportsRoot().createDirectory().wasOk());

    if (! giveToAnotherUser (exportsRoot()))
        GTEST_SKIP() << "cannot give a folder to another user here";

    EXPECT_EQ (makeClipboardExportFolder ("Veltrane"), juce::File());
    EXPECT_EQ (exportsRoot().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (ClipboardExportFolderTest, CleanUpRemovesOnlyOurOwnFoldersOlderThanADay)
{
    const auto now = juce::Time::getCurrentTime();
    const auto old = now - juce::RelativeTime::hours (25.0), recent = now - juce::RelativeTime::hours (23.0);
    const juce::String oldId ("0123456789abcdef0123456789abcdef"), otherId ("fedcba9876543210fedcba9876543210");

    // Outside the exports: a folder and a file that links point at; they must survive.
    const auto outside = temp.get().getChildFile ("outside");
    const auto outsideFile = temp.write ("outside/keep.mid", "MThd");
    const auto outsideOld = temp.write ("outside/Linked/" + oldId + "/keep.mid", "MThd").getParentDirectory();

    const struct { juce::String path; juce::Time modified; bool removed; } cases[] {
        { "Veltrane/" + oldId, old, true },                  // ours, old
        { "Other Label/" + otherId, old, true },             // ours under any label
        { "Veltrane/" + otherId, recent, false },            // a day has not passed
        { "Veltrane/not-an-export-id", old, false },          // not a name we give
        { "Veltrane/" + oldId.toUpperCase(), old, false },    // nor is this
    };

    for (const auto& c : cases)
    {
        const auto file = temp.write ("Tavrin MIDI Exports/" + c.path + "/Veltrane-Body.mid", "MThd");
        file.setLastModificationTime (c.modified);
    }

    // An old id folder holding a link to a file outside: the link goes with it, the file stays.
    const auto linkInside = exportsRoot().getChildFile ("Veltrane/" + oldId + "/link.mid");
    ASSERT_TRUE (makeSymbolicLink (outsideFile, linkInside));

    // Links where a label or an id belongs lead outside and are never followed.
    ASSERT_TRUE (makeSymbolicLink (outside.getChildFile ("Linked"), exportsRoot().getChildFile ("Linked")));
    ASSERT_TRUE (makeSymbolicLink (outsideOld, exportsRoot().getChildFile ("Veltrane/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")));

    // A file named like an id is not a folder of ours.
    exportsRoot().getChildFile ("Veltrane/bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb").replaceWithText ("x");

    for (const auto& c : cases)
        exportsRoot().getChildFile (c.path).setLastModificationTime (c.modified);

    for (const auto& link : { outsideOld, outside, exportsRoot().getChildFile ("Veltrane/bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb") })
        link.setLastModificationTime (old);

    EXPECT_EQ (tavrin::removeOldClipboardExports (exportsRoot(), now), 2);

    for (const auto& c : cases)
        EXPECT_EQ (exportsRoot().getChildFile (c.path).exists(), ! c.removed) << c.path;

    EXPECT_TRUE (outsideFile.existsAsFile());
    EXPECT_TRUE (outsideOld.getChildFile ("keep.mid").existsAsFile());
    EXPECT_TRUE (exportsRoot().getChildFile ("Linked").isSymbolicLink());
    EXPECT_TRUE (exportsRoot().getChildFile ("Veltrane/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa").isSymbolicLink());
    EXPECT_TRUE (exportsRoot().getChildFile ("Veltrane/bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb").existsAsFile());

    // A root that is itself a link is left alone, whatever it leads to.
    const auto linkedRoot = temp.get().getChildFile ("Linked Exports");
    ASSERT_TRUE (makeSymbolicLink (outside, linkedRoot));
    EXPECT_EQ (tavrin::removeOldClipboardExports (linkedRoot, now), 0);
    EXPECT_TRUE (outsideOld.isDirectory());
}

} // namespace
