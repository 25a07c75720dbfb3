/*
 * Checks how the built VST3 bundle presents itself to a host. One test reads the factory's class
 * table straight from the bundle, and the others use the loaded instance's description, buses,
 * audio output and state. The unique id check ties these together: JUCE's host derives the
 * description's uniqueId from the component class id declared in the factory, and juceHostIdOf
 * repeats that hash over the same words.
 */
#include <gtest/gtest.h>

#include "LoadedPlugin.h"
#include "Vst3FactoryInfo.h"

namespace
{
    // Packs four characters with the first in the top byte; each goes through uint8 first so a
    // negative signed char cannot sign-extend over the higher bytes.
    constexpr juce::uint32 fourCC (char a, char b, char c, char d)
    {
        return ((juce::uint32) (juce::uint8) a << 24) | ((juce::uint32) (juce::uint8) b << 16)
             | ((juce::uint32) (juce::uint8) c << 8) | (juce::uint32) (juce::uint8) d;
    }

    const std::array<juce::uint32, 4> componentId { 0xABCDEF01u, 0x9182FAEBu, fourCC ('T', 'v', 'r', 'n'), fourCC ('V', 'e', 'l', 'n') };
    const std::array<juce::uint32, 4> controllerId { 0xABCDEF01u, 0x1234ABCDu, fourCC ('T', 'v', 'r', 'n'), fourCC ('V', 'e', 'l', 'n') };

    // JUCE's host names a VST3 plug-in by a hash of its component class id: h = h * 31 + word.
    int juceHostIdOf (const std::array<juce::uint32, 4>& words)
    {
        // Unsigned arithmetic wraps modulo 2^32 as the hash expects. For words {1, 2, 3, 4}, h
        // goes 1, 33, 1026, 31810, and the final cast gives the signed value the host reports.
        juce::uint32 h = 0;
        for (auto w : words)
            h = h * 31u + w;
        return (int) h;
    }
}

TEST (HostFactory, DeclaresTheComponentAndControllerClasses)
{
    // Reads the factory info from the bundle on disk, so the class ids are checked as declared,
    // not as a loaded instance reports them.
    const auto info = Vst3FactoryInfo::read (PluginHarness::builtBundle());
    ASSERT_TRUE (info.error.isEmpty()) << info.error;
    EXPECT_EQ (info.vendor, "TAVRIN");
    ASSERT_EQ (info.classes.size(), 2u);

    struct Expected { const char* category; std::array<juce::uint32, 4> cid; };
    // Each class is looked up by its category, so the order of the factory's classes does not
    // matter; only the count of two is fixed.
    const Expected expected[] { { "Audio Module Class", componentId },
                                { "Component Controller Class", controllerId } };

    for (const auto& e : expected)
    {
        const auto* c = info.findClass (e.category);
        ASSERT_NE (c, nullptr) << e.category;
        EXPECT_EQ (c->cid, e.cid) << e.category;
        EXPECT_EQ (c->name, "Veltrane") << e.category;
        EXPECT_EQ (c->vendor, "TAVRIN") << e.category;
        EXPECT_EQ (c->version, "1.3.7") << e.category;
        EXPECT_EQ (c->subCategories, "Instrument|Synth") << e.category;
        EXPECT_EQ (c->sdkVersion, "VST 3.7.2") << e.category;
    }
}

TEST_F (LoadedPlugin, DescriptionNamesTheProduct)
{
    const auto& d = harness.getDescription();
    EXPECT_EQ (d.name, "Veltrane");
    EXPECT_EQ (d.manufacturerName, "TAVRIN");
    EXPECT_EQ (d.version, "1.3.7");
    EXPECT_EQ (d.category, "Instrument|Synth");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 0);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_EQ (d.uniqueId, juceHostIdOf (componentId));
}

TEST_F (LoadedPlugin, HasMidiInAndOutAndOneStereoOutput)
{
    const auto buses = harness.getBuses();
    ASSERT_EQ (buses.size(), 3u);

    struct Expected { bool isEvent, isInput; const char* name; int channels; };
    // Bus order is fixed: the stereo audio output, then the event input, then the event output,
    // with 16 channels each. Event buses get nullptr for the name, so neither their name nor
    // defaultActive is checked.
    const Expected expected[] { { false, false, "Output", 2 }, { true, true, nullptr, 16 }, { true, false, nullptr, 16 } };

    for (size_t i = 0; i < buses.size(); ++i)
    {
        const auto& e = expected[i];
        EXPECT_EQ (buses[i].isEvent, e.isEvent) << i;
        EXPECT_EQ (buses[i].isInput, e.isInput) << i;
        EXPECT_EQ (buses[i].channelCount, e.channels) << i;
        EXPECT_TRUE (buses[i].isMain) << i;
        if (e.name != nullptr)
        {
            EXPECT_EQ (buses[i].name, e.name);
            EXPECT_TRUE (buses[i].defaultActive);
        }
    }

    auto& instance = harness.getInstance();
    EXPECT_TRUE (instance.acceptsMidi());
    EXPECT_TRUE (instance.producesMidi());
}

TEST_F (LoadedPlugin, OutputStaysSilentWhilePlayingAndStopped)
{
    // Sixteen playing blocks at 120 BPM from ppq 0, followed by four stopped blocks from ppq 8.
    // The peak must be exactly zero across all twenty blocks.
    auto blocks = PluginHarness::steadyBlocks (16, true, 120.0, 0.0);
    const auto stopped = PluginHarness::steadyBlocks (4, false, 120.0, 8.0);
    blocks.insert (blocks.end(), stopped.begin(), stopped.end());

    const auto run = harness.run (blocks);
    EXPECT_EQ (run.peakOutput, 0.0f);
}

TEST_F (LoadedPlugin, StateRoundTripsAndSurvivesEmptyOrGarbageBlobs)
{
    const auto saved = harness.getState();
    ASSERT_GT (saved.getSize(), 0u);

    // A fixed seed gives the same 997 bytes of garbage on every run.
    juce::Random random (20261216);
    juce::MemoryBlock garbage (997);
    random.fillBitsRandomly (garbage.getData(), garbage.getSize());

    // The four blobs are empty, raw garbage, an empty component state in the wrapper, and garbage
    // in the wrapper. After each one the instance must still play silently.
    for (const auto& blob : { juce::MemoryBlock(), garbage, PluginHarness::wrapComponentState ({}),
                              PluginHarness::wrapComponentState (garbage) })
    {
        harness.setState (blob);
        EXPECT_EQ (harness.run (PluginHarness::steadyBlocks (2, true, 120.0, 0.0)).peakOutput, 0.0f);
    }

    harness.setState (saved);
    // Only the component part is compared after restoring.
    EXPECT_EQ (PluginHarness::componentStateOf (harness.getState()), PluginHarness::componentStateOf (saved));
}
