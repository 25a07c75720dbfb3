#include "kit/services/ClipboardExportFolder.h"

#include "FileServicesTestSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace
{

using tavrin::makeClipboardExportFolder;

class ClipboardExportFolderTest : public testing::Test
{
protected:
    ScopedTempFolder temp;
    ScopedEnvironmentVariable tmpdir { "TMPDIR", temp.get().getFullPathName().toRawUTF8() };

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

} // namespace
