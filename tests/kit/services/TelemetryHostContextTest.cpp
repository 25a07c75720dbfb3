/*
 * Tests how the telemetry host context cleans a host's name and reads it from a host application
 * interface. The cases trim spaces, strip leading punctuation and non-ASCII characters, drop names
 * with path separators or control characters or equal to "unknown" in any case, and cut to 64
 * characters. getHostName asks the interface most recently given to setIHostApplication, here a
 * FakeHost, and gives an empty name when none is set.
 */
#include "kit/services/FakeVst3Host.h"
#include "kit/services/TelemetryHostContext.h"

#include <gtest/gtest.h>

TEST (TelemetryHostContext, CleansTheHostNameOrDropsIt)
{
    struct Case { const char* name; const char* expected; };
    const Case cases[] {
        { "Reaper 7 x64", "Reaper 7 x64" },
        { "Ableton Live 12 Suite", "Ableton Live 12 Suite" },
        { "C:/Program Files/Host.exe", "" },
        { "Host\\Name", "" },
        { "Bad\tName", "" },
        { "Two\nLines", "" },
        { "._(+-) Studio One", "Studio One" },
        { "  -Bitwig- ", "Bitwig-" },
        { "FL Studio™ 21", "FL Studio 21" },
        { "unknown", "" },
        { " UNKNOWN ", "" },
        { "", "" },
        { "...", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tavrin::TelemetryHostContext::cleanHostName (juce::CharPointer_UTF8 (c.name)), juce::String (c.expected)) << c.name;

    // A 90-character name is cut to its first 64 characters.
    const auto ninety = juce::String::repeatedString ("abcdefghij", 9);
    EXPECT_EQ (tavrin::TelemetryHostContext::cleanHostName (ninety), ninety.substring (0, 64));
}

TEST (TelemetryHostContext, AsksTheHostApplicationForItsName)
{
    tavrin::TelemetryHostContext context;

    kittest::FakeHost host (u"Cubase Pro 13");
    context.setIHostApplication (&host);
    EXPECT_EQ (context.getHostName(), "Cubase Pro 13");
    EXPECT_EQ (host.references, 1); // the interface it handed out was released

    kittest::FakeHost pathName (u"/usr/bin/host");
    context.setIHostApplication (&pathName);
    // A path-like name from the host is cleaned to empty.
    EXPECT_EQ (context.getHostName(), "");

    // With both flags set, the name read back is exactly 64 As, which shows the length cap also
    // applies to names from the host.
    kittest::FakeHost full (u"", true, true);
    context.setIHostApplication (&full);
    EXPECT_EQ (context.getHostName(), juce::String::repeatedString ("A", 64));

    // With the second argument false, the context gets no name and returns empty.
    kittest::FakeHost silent (u"Hidden", false);
    context.setIHostApplication (&silent);
    EXPECT_EQ (context.getHostName(), "");

    context.setIHostApplication (&host);
    // Passing nullptr clears the interface that was set just before.
    context.setIHostApplication (nullptr);
    EXPECT_EQ (context.getHostName(), "");
}
