#include "processor/VeltraneProcessor.h"

namespace
{
    bool hasAudioBusFor (juce::AudioProcessor::WrapperType wrapper)
    {
        using W = juce::AudioProcessor::WrapperType;
        return wrapper == W::wrapperType_Undefined || wrapper == W::wrapperType_VST3
            || wrapper == W::wrapperType_AudioUnit || wrapper == W::wrapperType_AudioUnitv3
            || wrapper == W::wrapperType_Standalone;
    }
}

VeltraneProcessor::BusesProperties VeltraneProcessor::makeBusesProperties (WrapperType wrapper)
{
    if (hasAudioBusFor (wrapper))
        return BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);

    return {};
}

bool VeltraneProcessor::isMidiEffectFor (WrapperType wrapper)
{
    return ! hasAudioBusFor (wrapper);
}

VeltraneProcessor::VeltraneProcessor()
    : AudioProcessor (makeBusesProperties (juce::PluginHostType::getPluginLoadedAs()))
{
}

VeltraneProcessor::~VeltraneProcessor() = default;

const juce::String VeltraneProcessor::getName() const { return "Veltrane"; }

void VeltraneProcessor::prepareToPlay (double, int) {}

void VeltraneProcessor::releaseResources() {}

void VeltraneProcessor::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer&)
{
    audio.clear();
}

double VeltraneProcessor::getTailLengthSeconds() const { return 0.0; }
bool VeltraneProcessor::acceptsMidi() const { return true; }
bool VeltraneProcessor::producesMidi() const { return true; }
bool VeltraneProcessor::isMidiEffect() const { return isMidiEffectFor (wrapperType); }

juce::AudioProcessorEditor* VeltraneProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool VeltraneProcessor::hasEditor() const { return true; }

int VeltraneProcessor::getNumPrograms() { return 1; }
int VeltraneProcessor::getCurrentProgram() { return 0; }
void VeltraneProcessor::setCurrentProgram (int) {}
const juce::String VeltraneProcessor::getProgramName (int) { return "Default"; }
void VeltraneProcessor::changeProgramName (int, const juce::String&) {}

void VeltraneProcessor::getStateInformation (juce::MemoryBlock&) {}
void VeltraneProcessor::setStateInformation (const void*, int) {}
