#include "kit/services/TelemetryHostContext.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wunused-parameter", "-Wextra-semi")
#include <pluginterfaces/vst/ivsthostapplication.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")

    // A host object as a VST3 host hands it over: it answers IHostApplication with a fixed name.
    class FakeHost : public Steinberg::Vst::IHostApplication
    {
    public:
        explicit FakeHost (std::u16string nameToGive, bool answers = true, bool fillAll = false)
            : name (std::move (nameToGive)), answersQuery (answers), fillWholeBuffer (fillAll) {}

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queried, void** obj) override
        {
            if (answersQuery && std::memcmp (queried, Steinberg::Vst::IHostApplication_iid, sizeof (Steinberg::TUID)) == 0)
            {
                addRef();
                *obj = static_cast<Steinberg::Vst::IHostApplication*> (this);
                return Steinberg::kResultOk;
            }

            *obj = nullptr;
            return Steinberg::kNoInterface;
        }

        Steinberg::uint32 PLUGIN_API addRef() override { return (Steinberg::uint32) ++references; }
        Steinberg::uint32 PLUGIN_API release() override { return (Steinberg::uint32) --references; }

        Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 out) override
        {
            if (fillWholeBuffer)
            {
                for (int i = 0; i < 128; ++i)
                    out[i] = u'A';

                return Steinberg::kResultOk;
            }

            std::copy (name.begin(), name.end(), out);
            out[name.size()] = 0;
            return Steinberg::kResultOk;
        }

        Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID, Steinberg::TUID, void** obj) override
        {
            *obj = nullptr;
            return Steinberg::kNotImplemented;
        }

        int references = 1;

    private:
        std::u16string name;
        bool answersQuery, fillWholeBuffer;
    };

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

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

    const auto ninety = juce::String::repeatedString ("abcdefghij", 9);
    EXPECT_EQ (tavrin::TelemetryHostContext::cleanHostName (ninety), ninety.substring (0, 64));
}

TEST (TelemetryHostContext, AsksTheHostApplicationForItsName)
{
    tavrin::TelemetryHostContext context;

    FakeHost host (u"Cubase Pro 13");
    context.setIHostApplication (&host);
    EXPECT_EQ (context.getHostName(), "Cubase Pro 13");
    EXPECT_EQ (host.references, 1); // the interface it handed out was released

    FakeHost pathName (u"/usr/bin/host");
    context.setIHostApplication (&pathName);
    EXPECT_EQ (context.getHostName(), "");

    FakeHost full (u"", true, true);
    context.setIHostApplication (&full);
    EXPECT_EQ (context.getHostName(), juce::String::repeatedString ("A", 64));

    FakeHost silent (u"Hidden", false);
    context.setIHostApplication (&silent);
    EXPECT_EQ (context.getHostName(), "");

    context.setIHostApplication (&host);
    context.setIHostApplication (nullptr);
    EXPECT_EQ (context.getHostName(), "");
}
