/*
 * These tests cover VeltraneProcessor's bus layout under each plug-in wrapper, its VST3 extension
 * and its single program. They also check the section bank installed by the constructor and the
 * banks background compiles install after resetPersistentState. Tests that read compiled data
 * first assert bankIsCurrent, so they inspect the installed bank and not one still being built.
 * The last tests destroy a processor mid-compile and run processBlock under an AudioThreadGuard.
 */
#include <gtest/gtest.h>

#include "ProcessorTestSupport.h"
#include "support/AudioThreadGuard.h"

using namespace ProcessorTestSupport;

namespace
{
    using W = juce::AudioProcessor::WrapperType;

    /** Creates processors as the given wrapper would: JUCE's wrappers set both of these first. */
    struct ScopedWrapperType
    {
        // Both globals are set before the processor is built, and the test confirms the
        // processor's wrapperType follows them.
        explicit ScopedWrapperType (W type)
        {
            juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
            juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        }

        // Resetting to Undefined keeps the wrapper from leaking into later tests, which then get
        // the default layout.
        ~ScopedWrapperType()
        {
            juce::PluginHostType::jucePlugInClientCurrentWrapperType = W::wrapperType_Undefined;
            juce::AudioProcessor::setTypeOfNextNewPlugin (W::wrapperType_Undefined);
        }
    };
}

// Under the default, undefined wrapper there is one stereo output named Output and no input, and
// the processor takes and emits MIDI without being a MIDI effect.
TEST (VeltraneProcessor, DeclaresOneSilentStereoOutputAndMidiInOut)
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

TEST (VeltraneProcessor, BusesAndMidiEffectFollowTheWrapper)
{
    struct Case { W wrapper; bool instrument; };
    // VST3, Standalone and AudioUnit get the instrument layout with one enabled output; VST, AAX,
    // LV2 and Unity get no buses and report a MIDI effect.
    const Case cases[] { { W::wrapperType_VST3, true }, { W::wrapperType_Standalone, true }, { W::wrapperType_AudioUnit, true },
                         { W::wrapperType_VST, false }, { W::wrapperType_AAX, false }, { W::wrapperType_LV2, false },
                         { W::wrapperType_Unity, false } };

    for (const auto& c : cases)
    {
        // The guard is declared before the processor, so the processor is destroyed first and the
        // globals are reset after it.
        const ScopedWrapperType type (c.wrapper);
        VeltraneProcessor processor;
        EXPECT_EQ (processor.wrapperType, c.wrapper);
        EXPECT_EQ (processor.getBusCount (false), c.instrument ? 1 : 0) << (int) c.wrapper;
        EXPECT_EQ (processor.getBusCount (true), 0) << (int) c.wrapper;
        EXPECT_EQ (processor.isMidiEffect(), ! c.instrument) << (int) c.wrapper;

        if (c.instrument)
        {
            EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
            EXPECT_TRUE (processor.getBus (false, 0)->isEnabledByDefault());
        }
    }
}

TEST (VeltraneProcessor, IsAVst3ClientWithOneDefaultProgram)
{
    VeltraneProcessor processor;
    // The cast through an AudioProcessor pointer checks at run time that the class also derives
    // from VST3ClientExtensions.
    EXPECT_NE (dynamic_cast<juce::VST3ClientExtensions*> (static_cast<juce::AudioProcessor*> (&processor)), nullptr);

    // Negative and out-of-range indices all give the one program name.
    for (int index : { -3, 0, 1, 99 })
        EXPECT_EQ (processor.getProgramName (index), "Default");

    // Selecting program 5 has no effect; the current program stays 0.
    processor.setCurrentProgram (5);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_NE (editor, nullptr);
}

TEST (VeltraneProcessor, FirstBankIsInstalledDuringConstruction)
{
    VeltraneProcessor processor;
    // Right after construction the bank holds a workspace but no sections, at generation 0, and no
    // generation is pending.
    const auto bank = processor.loadSectionBank();
    ASSERT_NE (bank, nullptr);
    EXPECT_NE (bank->workspace, nullptr);
    EXPECT_TRUE (bank->sections.empty());
    EXPECT_EQ (bank->generation, 0);
    EXPECT_EQ (bank->stateRevision, 1);   // the constructor's one store of the model
    EXPECT_FALSE (processor.isGenerationPending());
}

TEST (VeltraneProcessor, ReadersFollowTheInstalledBank)
{
    VeltraneProcessor processor;
    auto m = modelWithSections ({ { "A", "C G Am F" }, { "B", "Dm7 G7" } });
    m.progression = "C F";
    m.selectedSectionViewIndex = 1;
    // The selected view index is 1, so readers answer from the second section, "Dm7 G7", which has
    // two chords.
    processor.resetPersistentState (m, false);
    ASSERT_TRUE (bankIsCurrent (processor));

    const auto bank = processor.loadSectionBank();
    ASSERT_EQ (bank->sections.size(), 2u);
    EXPECT_EQ (bank->stateRevision, processor.getStateRevision());

    // The viewed snapshot is the selected section's.
    EXPECT_EQ (processor.getViewedSnapshot(), bank->sections[1]);
    EXPECT_EQ (processor.getChordEvents().size(), 2u);
    EXPECT_FALSE (processor.getChordLayerNotes (0, 2).empty());

    struct Bad { int chord, layer; };
    // Chords -1 and 2 lie outside the two chords, and layers 0 and 4 give no notes either.
    for (const auto& b : { Bad { -1, 1 }, Bad { 2, 1 }, Bad { 0, 0 }, Bad { 0, 4 } })
        EXPECT_TRUE (processor.getChordLayerNotes (b.chord, b.layer).empty()) << b.chord << "/" << b.layer;

    // An index outside the sections answers with the workspace's result.
    EXPECT_EQ (processor.getCompileStatus (0), 0);
    // Indices 7 and -1 fall outside the two sections, so they answer with the workspace result.
    EXPECT_EQ (processor.getCompileResult (7).status, bank->workspaceResult.status);
    EXPECT_EQ (processor.getCompileResult (-1).invalidTokens, bank->workspaceResult.invalidTokens);
}

TEST (VeltraneProcessor, CompileResultsReportUnknownTokens)
{
    VeltraneProcessor processor;
    processor.resetPersistentState (modelWithSections ({ { "A", "C Xq7 G" } }), false);
    ASSERT_TRUE (bankIsCurrent (processor));
    // The unknown token Xq7 gives status 2, and the error text names it.
    EXPECT_EQ (processor.getCompileStatus (0), 2);
    EXPECT_TRUE (processor.getCompileErrors (0).contains ("Xq7"));
}

TEST (VeltraneProcessor, CompileProgressionNowInstallsNothing)
{
    VeltraneProcessor processor;
    const auto bank = processor.loadSectionBank();
    const auto requests = processor.getBankExchange().latestRequest();
    const auto revision = processor.getStateRevision();

    // compileProgressionNow returns its result directly; afterwards the bank pointer, the latest
    // request and the revision are all unchanged.
    const auto result = processor.compileProgressionNow ("C G Am F");
    ASSERT_EQ (result.events.size(), 4u);
    ASSERT_EQ (result.layers.size(), 4u);
    EXPECT_FALSE (result.layers[0].body.empty());

    EXPECT_EQ (processor.loadSectionBank(), bank);
    EXPECT_EQ (processor.getBankExchange().latestRequest(), requests);
    EXPECT_EQ (processor.getStateRevision(), revision);
}

TEST (VeltraneProcessor, StateLoadsRecompileInTheBackground)
{
    VeltraneProcessor processor;
    // Round r adds r empty sections, so the resets give 1 to 5 sections in quick succession; only
    // the last, with 5, must end up installed.
    for (int round = 0; round < 5; ++round)
    {
        auto m = modelWithSections ({ { "A", "C" } });
        for (int i = 0; i < round; ++i)
            m.sections.add ({});
        processor.resetPersistentState (m, false);
    }

    ASSERT_TRUE (bankIsCurrent (processor));
    EXPECT_EQ (processor.loadSectionBank()->sections.size(), 5u);
}

TEST (VeltraneProcessor, DestroyingMidCompileStopsTheThread)
{
    juce::String longText;
    // Sixty-four bars of four extended chords, in each of 32 sections, keep the generation thread
    // busy long enough for destruction to land mid-compile.
    for (int bar = 0; bar < 64; ++bar)
        longText << "Cmaj9 Am11 Dm7b5 G13b9 | ";

    auto m = PersistentState();
    for (int i = 0; i < 32; ++i)
    {
        SectionMode::SectionData s;
        s.name = juce::String (i);
        s.progression = longText;
        s.bodyVoicing = s.voicing = "Jazz";
        m.sections.add (s);
    }

    // Three attempts make it more likely that at least one destruction lands during a compile.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        auto processor = std::make_unique<VeltraneProcessor>();
        processor->resetPersistentState (m, false);
        processor.reset();   // returns once the generation thread has stopped
    }

    // The test passes if every destruction returns.
    SUCCEED();
}

TEST (VeltraneProcessor, OutputStaysSilentWithoutAllocating)
{
    VeltraneProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    // Reserving MIDI space before the guard runs means processBlock need not grow the buffer
    // inside the guarded call.
    midi.ensureSize (2048);
    AudioThreadGuard guard;

    for (int block = 0; block < 8; ++block)
    {
        // Filling with 0.5 means a zero magnitude afterwards shows processBlock cleared the
        // output.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (audio.getWritePointer (ch), 0.5f, 512);

        guard.run ([&] { processor.processBlock (audio, midi); });
        EXPECT_EQ (audio.getMagnitude (0, 512), 0.0f);
    }

    // The guard's violation count is checked once, after all eight blocks.
    EXPECT_EQ (guard.violations(), 0u);
}
