/*
 * Checks the processor's fixed surface: its name, buses, MIDI flags, programs and silent output.
 * Bus layout and MIDI-effect status are checked for each wrapper type through the static helpers,
 * so that a wrapper without an audio bus must report a MIDI effect. The last test runs
 * processBlock under AudioThreadGuard, whose violation count must stay zero.
 */
#include <gtest/gtest.h>

#include "processor/VeltraneProcessor.h"
#include "support/AudioThreadGuard.h"

namespace
{
    using W = juce::AudioProcessor::WrapperType;
}

TEST (ProcessorSkeleton, DeclaresOneSilentStereoOutputAndMidiInOut)
{
    VeltraneProcessor processor;
    EXPECT_EQ (processor.getName(), "Veltrane");
    EXPECT_EQ (processor.getBusCount (true), 0);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
}

TEST (ProcessorSkeleton, BusesDependOnTheWrapperType)
{
    // audioBus says whether that wrapper gets the single stereo output; the expected MIDI-effect
    // flag is its negation.
    struct Case { W wrapper; bool audioBus; };
    const Case cases[] { { W::wrapperType_Undefined, true },  { W::wrapperType_VST3, true },
                         { W::wrapperType_AudioUnit, true },  { W::wrapperType_AudioUnitv3, true },
                         { W::wrapperType_Standalone, true }, { W::wrapperType_VST, false },
                         { W::wrapperType_AAX, false },       { W::wrapperType_Unity, false },
                         { W::wrapperType_LV2, false } };

    for (const auto& c : cases)
    {
        const auto buses = VeltraneProcessor::makeBusesProperties (c.wrapper);
        // Streaming the wrapper as an int names the failing case, since every loop pass otherwise
        // prints the same message.
        EXPECT_EQ (buses.outputLayouts.size(), c.audioBus ? 1 : 0) << (int) c.wrapper;
        EXPECT_EQ (buses.inputLayouts.size(), 0) << (int) c.wrapper;
        EXPECT_EQ (VeltraneProcessor::isMidiEffectFor (c.wrapper), ! c.audioBus) << (int) c.wrapper;
    }
}

TEST (ProcessorSkeleton, ProgramsAreOneDefault)
{
    VeltraneProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    for (int index : { -1, 0, 1, 1000 })
        EXPECT_EQ (processor.getProgramName (index), "Default") << index;
}

TEST (ProcessorSkeleton, OutputStaysSilentWithoutAllocating)
{
    VeltraneProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    // Reserving MIDI storage before the guard starts means any allocation the guard counts comes
    // from processBlock, not from the buffer growing.
    midi.ensureSize (2048);
    AudioThreadGuard guard;

    for (int block = 0; block < 8; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (audio.getWritePointer (ch), 0.5f, 512);

        guard.run ([&] { processor.processBlock (audio, midi); });
        EXPECT_EQ (audio.getMagnitude (0, 512), 0.0f);
    }

    EXPECT_EQ (guard.violations(), 0u);
}
