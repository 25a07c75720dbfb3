#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in instance the host creates: turns the song's sections into MIDI on channels 1 to 4.
    It processes no audio; its one stereo output stays silent. */
class VeltraneProcessor : public juce::AudioProcessor
{
public:
    VeltraneProcessor();
    ~VeltraneProcessor() override;

    /** The buses for a wrapper type: one silent stereo "Output" where the format needs an audio bus,
        none for the formats that host MIDI effects. */
    static BusesProperties makeBusesProperties (WrapperType wrapper);

    /** Whether this wrapper type hosts the plug-in as a MIDI effect rather than an instrument. */
    static bool isMidiEffectFor (WrapperType wrapper);

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override;
    using AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltraneProcessor)
};
