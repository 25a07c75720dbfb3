/*
 * On a desktop with xclip available, publishes one file to the X11 clipboard and checks what
 * another X client sees. That covers the offered targets, the URI list under two targets and the
 * copy form under x-special/gnome-copied-files, plus ClipboardFiles::read. It then lets JUCE take
 * the clipboard with plain text and checks that ownership is given up and no files are read.
 */
#include "kit/platform/ClipboardFiles.h"
#include "kit/platform/FileUriList.h"
#include "kit/platform/X11FileSelection.h"
#include "support/WaitUntil.h"
#include "support/Xclip.h"

#include <gtest/gtest.h>

TEST (ClipboardFilesOnScreen, AnotherXClientReadsTheFileList)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display for the clipboard";

    if (! hasXclip())
        GTEST_SKIP() << "needs xclip (scripts/install-deps.sh installs it)";

    // A new folder per run; the file name holds a space, a percent sign and a hash, which a URI
    // must escape.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("clip " + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto file = folder.getChildFile ("Bass 100% #1.mid");
    ASSERT_TRUE (file.replaceWithText ("MThd"));

    // publish returns an empty string on success; any other text is its failure message.
    ASSERT_EQ (tavrin::ClipboardFiles::publish (file, nullptr), juce::String());
    EXPECT_TRUE (tavrin::X11FileSelection::getInstance().ownsSelection());

    juce::String targets;
    ASSERT_TRUE (xclipReads ("TARGETS", targets));

    for (const auto* form : { "TARGETS", "text/uri-list", "x-special/gnome-copied-files", "UTF8_STRING" })
        EXPECT_TRUE (juce::StringArray::fromLines (targets).contains (form)) << form << " in " << targets;

    const auto uri = tavrin::FileUriList::toUri (file);
    const auto uriList = tavrin::FileUriList::toText ({ file });

    struct Case { const char* target; juce::String expected; };
    const Case cases[] {
        { "text/uri-list", uriList },
        { "x-special/gnome-copied-files", "copy\n" + uri },
        { "UTF8_STRING", uriList },
    };

    for (const auto& c : cases)
    {
        juce::String text;
        ASSERT_TRUE (xclipReads (c.target, text)) << c.target;
        EXPECT_EQ (text, c.expected) << c.target;
    }

    EXPECT_EQ (tavrin::ClipboardFiles::read(), juce::Array<juce::File> (file));

    // Another owner takes the clipboard: ours lets go and offers nothing more. (JUCE sends its claim
    // with its next round trip to the display, which reading the clipboard makes.)
    juce::SystemClipboard::copyTextToClipboard ("plain text");
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "plain text");
    // Losing ownership is not immediate, so it is polled for.
    EXPECT_TRUE (waitUntil ([] { return ! tavrin::X11FileSelection::getInstance().ownsSelection(); }));

    EXPECT_TRUE (tavrin::ClipboardFiles::read().isEmpty());

    // Reached only when every ASSERT above passed; a failed one leaves the folder behind.
    folder.deleteRecursively();
}
