#include "kit/services/FileClipboard.h"

#include "kit/platform/ClipboardFiles.h"
#include "kit/platform/FileUriList.h"

#include "FileServicesTestSupport.h"
#include "support/ClipboardForms.h"
#include "support/TestPlatform.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

using tavrin::FileClipboard::Result;

/** Collects the log lines written while it is installed. */
class RecordingLogger : public juce::Logger
{
public:
    RecordingLogger() { juce::Logger::setCurrentLogger (this); }
    ~RecordingLogger() override { juce::Logger::setCurrentLogger (nullptr); }

    juce::StringArray lines;

private:
    void logMessage (const juce::String& message) override { lines.add (message); }
};

/** Copies a file and runs the message loop until the completion arrives. */
Result copyAndWait (const juce::File& file, juce::Component* owner = nullptr)
{
    std::optional<Result> delivered;
    tavrin::FileClipboard::copyFileToClipboard (file, owner, [&] (Result r) { delivered = r; });

    // The completion never arrives before the call returns.
    EXPECT_FALSE (delivered.has_value());
    EXPECT_TRUE (waitUntil ([&] { return delivered.has_value(); }));
    return delivered.value_or (Result {});
}

// Suites that take the display's clipboard are named "...OnScreen": ctest runs them one at a time, so no
// other test process takes the clipboard between a copy and the check of what it holds.
TEST (FileClipboardOnScreen, MissingOrEmptyFilesAreRefusedBeforeTheClipboard)
{
    ScopedTempFolder temp;
    const auto emptyFile = temp.write ("empty.mid", {});
    const juce::File cases[] { temp.get().getChildFile ("missing.mid"), emptyFile, temp.get() };

    if (displayAvailable())
        juce::SystemClipboard::copyTextToClipboard ("left alone");

    for (const auto& file : cases)
    {
        RecordingLogger log;
        const auto result = copyAndWait (file);

        EXPECT_FALSE (result.ok) << file.getFullPathName();
        EXPECT_EQ (result.method, "validation");
        EXPECT_EQ (result.message, "The MIDI file is missing or empty.");
        EXPECT_EQ (log.lines, juce::StringArray ("MIDI file clipboard [validation]: The MIDI file is missing or empty."));
    }

    if (displayAvailable())
    {
        EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "left alone");
    }
}

TEST (FileClipboardOnScreen, PublishesTheFileAsTheSystemsFileList)
{
    if (! displayAvailable())
        GTEST_SKIP() << "needs a display for the clipboard";

    ScopedTempFolder temp;
    // A space, a percent sign and a character outside the basic plane (G clef, U+1D11E).
    const auto file = temp.write (juce::String ("Tavrin MIDI Exports/Bass 100%") + juce::String::charToString ((juce::juce_wchar) 0x1D11E) + ".mid", "MThd");
    const auto expectedUri = "file://" + fileUriPath (temp.get()) + "/Tavrin%20MIDI%20Exports/Bass%20100%25%F0%9D%84%9E.mid";

    juce::Component offDesktop;
    juce::Component* const owners[] { nullptr, &offDesktop };

    for (auto* owner : owners)
    {
        juce::SystemClipboard::copyTextToClipboard ("something else");
        RecordingLogger log;
        const auto result = copyAndWait (file, owner);

        EXPECT_TRUE (result.ok) << result.message;
        EXPECT_EQ (result.method, clipboardFileListForm);
        EXPECT_EQ (result.message, juce::String());
        EXPECT_EQ (log.lines, juce::StringArray ("MIDI file clipboard [" + juce::String (clipboardFileListForm) + "]: file published"));
        EXPECT_EQ (tavrin::ClipboardFiles::read(), juce::Array<juce::File> (file));
        EXPECT_TRUE (clipboardOffersThePublishedFileList());
        EXPECT_EQ (tavrin::FileUriList::toText ({ file }), expectedUri);
    }
}

TEST (FileClipboardOnScreen, ASecondProcessPastesTheCopiedFile)
{
    if (! displayAvailable())
        GTEST_SKIP() << "needs a display for the clipboard";

    ScopedTempFolder temp;
    // A space, "%", "#" and a character outside the basic plane survive the platform's list form.
    const auto file = temp.write ("Body 100% #1 " + juce::String::charToString ((juce::juce_wchar) 0x1D11E) + ".mid", "MThd");

    // Without an owner, and with a window on the desktop as the editor's is: on Windows each makes
    // another window the clipboard's owner (a message-only one made for the copy, or the editor's).
    juce::Component window;
    window.setBounds (0, 0, 200, 100);
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_NE (window.getPeer(), nullptr);
    juce::Component* const owners[] { nullptr, &window };

    for (auto* owner : owners)
    {
        juce::SystemClipboard::copyTextToClipboard ("something else");
        const auto result = copyAndWait (file, owner);
        ASSERT_TRUE (result.ok) << result.message;

        const auto read = readFileListInAnotherProcess();

        if (! read.available)
            GTEST_SKIP() << "needs xclip (scripts/install-deps.sh installs it)";

        EXPECT_EQ (read.paths, juce::StringArray (file.getFullPathName())) << (owner != nullptr ? "window" : "no owner");
        EXPECT_EQ (read.effect, "copy");
    }
}

TEST (FileClipboardMessages, ForSuccessAndFailure)
{
    EXPECT_EQ (tavrin::FileClipboard::clipboardMessage ({ true, "text/uri-list", {} }, "Bass"),
               "Bass MIDI file copied to clipboard.");
    EXPECT_EQ (tavrin::FileClipboard::clipboardMessage ({ false, "validation", "The MIDI file is missing or empty." }, "All"),
               "Could not copy All MIDI file. The MIDI file is missing or empty. Use Save to Disk.");
}

TEST (FileUriListTest, ReadsLocalFileListsAndRefusesOtherText)
{
    const struct { const char* text; std::vector<const char*> files; } cases[] {
        { "file:///tmp/a%20b.mid", { "/tmp/a b.mid" } },
        { "# comment\r\nfile:///x/1.mid\r\n\r\nfile://localhost/x/2.mid\r\n", { "/x/1.mid", "/x/2.mid" } },
        { "file:///caf%C3%A9/%F0%9D%84%9E", { "/caf\xc3\xa9/\xf0\x9d\x84\x9e" } },
        { "file:///x/1.mid\nhttps://example.com/x", {} },
        { "file://otherhost/x.mid", {} },
        { "file:///bad%G1.mid", {} },
        { "file:///cut%2", {} },
        { "/tmp/a.mid", {} },
        { "", {} },
    };

    for (const auto& c : cases)
    {
        juce::Array<juce::File> expected;

        for (const auto* path : c.files)
            expected.add (juce::File (juce::String::fromUTF8 (path)));

        EXPECT_EQ (tavrin::FileUriList::fromText (c.text), expected) << c.text;
    }
}

TEST (FileUriListTest, EncodesEveryByteOutsideTheUnreservedSet)
{
    const auto files = juce::Array<juce::File> (juce::File (absolutePath ("/a b/#1~x_y-z.mid")),
                                                juce::File (absolutePath (juce::String::fromUTF8 ("/caf\xc3\xa9"))));

    EXPECT_EQ (tavrin::FileUriList::toText (files),
               "file://" + fileUriRoot() + "/a%20b/%231~x_y-z.mid\r\nfile://" + fileUriRoot() + "/caf%C3%A9");
    EXPECT_EQ (tavrin::FileUriList::fromText (tavrin::FileUriList::toText (files)), files);
}

} // namespace
