#include "kit/interface/ExternalLinkButton.h"
#include "kit/platform/ExternalOpener.h"
#include "kit/services/KitTestSupport.h"
#include "support/StandInOpener.h"

#include <gtest/gtest.h>

namespace
{
    class ExternalOpenerTest : public ::testing::Test
    {
    protected:
        ScopedTempHome home;
        StandInOpener opener;

        juce::File owned() const { return home.getHome().getChildFile ("owned"); }
    };
}

TEST_F (ExternalOpenerTest, HostileAddressReachesTheOpenerAsOneArgumentAndRunsNothing)
{
    // Each of these runs a command when a shell reads it inside double quotes, as JUCE 7 does, yet is an
    // http(s) address with a host: the opener gets it whole, as one argument, and no shell sees it.
    const juce::String addresses[] {
        "https://x/$(touch ~/owned)",
        "https://x/$(touch ~/owned) \"; touch ~/owned; \"",
        "https://x/`touch${IFS}~/owned`",
        "http://x/\";touch${IFS}~/owned;\"",
        "https://x/$(touch${IFS}~/owned)?q=1&r=$(id)#`id`",
    };

    for (const auto& address : addresses)
        EXPECT_TRUE (tavrin::openExternally (address)) << address;

    ASSERT_TRUE (opener.waitForStarts ((int) std::size (addresses)));
    const auto starts = opener.starts();
    ASSERT_EQ (starts.size(), (int) std::size (addresses));

    // Starts may finish in any order: compare as sets of one-argument lists.
    for (const auto& address : addresses)
        EXPECT_TRUE (std::any_of (starts.begin(), starts.end(), [&] (const auto& s) { return s == juce::StringArray (address); }))
            << address;

    EXPECT_FALSE (owned().exists());
}

TEST_F (ExternalOpenerTest, OpensOnlyWebAddressesWithAHostAndExistingLocalPaths)
{
    // A folder whose name a shell would expand, and a file inside it.
    const auto folder = home.getHome().getChildFile ("Exports $(touch ~/owned) 'a'");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("Song.mid");
    ASSERT_TRUE (file.replaceWithText ("MThd"));

    struct Case { juce::String text; bool opens; };
    const Case cases[] {
        { "https://tavrin.audio/terms", true },
        { "HTTP://tavrin.test:8080/a?b=1#c", true },
        { "https://user@[::1]:443/", true },
        { folder.getFullPathName(), true },
        { file.getFullPathName(), true },
        { "https://", false },
        { "http:///etc/passwd", false },
        { "https://:80/", false },
        { "https://x y/", false },
        { "https://x/a b", true },
        { "https://x/\n", false },
        { "https://x/\t", false },
        { "https://x/\r", false },
        { juce::String (juce::CharPointer_UTF8 ("https://x/\xc2\x85")), false },
        { "https://x\x7f/", false },
        { "https://ho$t/", false },
        { " https://x/", false },
        { "-https://x/", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "ftp://tavrin.test/x", false },
        { "mailto:support@tavrin.audio", false },
        { "~/owned", false },
        { "\\\\host\\share\\x.mid", false },   // a network path: not local, never even looked up
        { "//" + folder.getFullPathName().substring (1), false },
        { "Song.mid", false },
        { folder.getChildFile ("missing").getFullPathName(), false },
        { "", false },
    };

    juce::Array<juce::StringArray> expected;

    for (const auto& c : cases)
    {
        EXPECT_EQ (tavrin::isOpenableExternally (c.text), c.opens) << c.text;
        EXPECT_EQ (tavrin::openExternally (c.text), c.opens) << c.text;

        if (c.opens)
        {
            expected.add (juce::StringArray (c.text));
            ASSERT_TRUE (opener.waitForStarts (expected.size())) << c.text;
        }
    }

    EXPECT_TRUE (tavrin::openExternally (file));
    EXPECT_FALSE (tavrin::openExternally (folder.getChildFile ("missing")));
    EXPECT_FALSE (tavrin::openExternally (juce::File()));
    expected.add (juce::StringArray (file.getFullPathName()));
    ASSERT_TRUE (opener.waitForStarts (expected.size()));

    EXPECT_EQ (opener.starts(), expected);
    EXPECT_FALSE (owned().exists());
}

TEST_F (ExternalOpenerTest, LinkButtonOpensItsAddressExactlyAsSet)
{
    const juce::String hostile ("https://x/$(touch ~/owned)?a=%20b&c=$(id)");
    tavrin::ExternalLinkButton link ("Download update", hostile);
    int clicks = 0;
    link.onClick = [&] { ++clicks; };

    // A click is delivered through the message loop; each one is waited for before the address changes,
    // and each start too, so the record keeps the order of the clicks.
    struct Step { const char* address; int startsAfter; };
    const Step steps[] { { "", 1 }, { "javascript:alert(1)", 1 }, { "https://tavrin.audio/download", 2 } };

    for (const auto& step : steps)
    {
        if (*step.address != 0)
            link.setAddress (step.address);

        const auto before = clicks;
        link.triggerClick();
        ASSERT_TRUE (waitUntil ([&] { return clicks > before; })) << step.address;
        ASSERT_TRUE (opener.waitForStarts (step.startsAfter)) << step.address;
    }

    EXPECT_EQ (opener.starts(), (juce::Array<juce::StringArray> { juce::StringArray (hostile), juce::StringArray ("https://tavrin.audio/download") }));
    EXPECT_FALSE (owned().exists());
}
