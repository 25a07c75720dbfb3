#include "kit/services/ClipboardExportFolder.h"

#include "FileServicesTestSupport.h"

#include <gtest/gtest.h>

#include <array>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

using tavrin::makeClipboardExportFolder;

class ClipboardExportFolderTest : public testing::Test
{
protected:
    ScopedTempFolder temp;
    ScopedEnvironmentVariable cacheHome { "XDG_CACHE_HOME", temp.get().getFullPathName().toRawUTF8() };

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

int permissionsOf (const juce::File& f)
{
    struct stat info {};
    return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 07777) : -1;
}

TEST_F (ClipboardExportFolderTest, FoldersLiveInTheUsersCacheClosedToOthers)
{
    const auto folder = makeClipboardExportFolder ("Veltrane");
    ASSERT_TRUE (folder.isDirectory());

    for (const auto& f : { exportsRoot(), exportsRoot().getChildFile ("Veltrane"), folder })
        EXPECT_EQ (permissionsOf (f), 0700) << f.getFullPathName();

    // An own folder left open by an older version is closed, not refused.
    ASSERT_EQ (::chmod (exportsRoot().getFullPathName().toRawUTF8(), 0777), 0);
    EXPECT_TRUE (makeClipboardExportFolder ("Veltrane").isDirectory());
    EXPECT_EQ (permissionsOf (exportsRoot()), 0700);

    // Without XDG_CACHE_HOME (or with a relative one) the folder is ~/.cache.
    for (const char* value : { (const char*) nullptr, "relative/cache" })
    {
        ScopedEnvironmentVariable unset { "XDG_CACHE_HOME", value };
        EXPECT_EQ (tavrin::userCacheFolder(),
                   juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache"));
    }
}

TEST_F (ClipboardExportFolderTest, ALinkOrAnotherUsersFolderIsRefusedAndNothingIsWrittenThere)
{
    // Someone else's folder that the exports folder links to.
    const auto elsewhere = temp.get().getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory().wasOk());
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), exportsRoot().getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (makeClipboardExportFolder ("Veltrane"), juce::File());
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    ASSERT_TRUE (exportsRoot().deleteFile());

    // A folder owned by another user (only root can make one here).
    ASSERT_TRUE (exportsRoot().createDirectory().wasOk());

    if (::geteuid() != 0 || ::chown (exportsRoot().getFullPathName().toRawUTF8(), 65534, 65534) != 0)
        GTEST_SKIP() << "cannot give a folder to another user here";

    EXPECT_EQ (makeClipboardExportFolder ("Veltrane"), juce::File());
    EXPECT_EQ (exportsRoot().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

} // namespace
