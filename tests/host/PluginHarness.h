#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ScriptedPlayHead.h"

#include <ostream>
#include <vector>

/** One MIDI event the plug-in sent, in a form tests compare and print. */
struct HostMidiEvent
{
    enum class Kind { noteOn, noteOff, other };

    int block = 0;          // index of the block within one run
    int sampleOffset = 0;   // position inside that block
    Kind kind = Kind::other;
    int channel = 0;        // 1..16
    int note = 0;
    int velocity = 0;       // the raw 7-bit value; 0 for JUCE's note-offs

    bool operator== (const HostMidiEvent& other) const;
    bool operator!= (const HostMidiEvent& other) const { return ! operator== (other); }
};

std::ostream& operator<< (std::ostream& out, const HostMidiEvent& event);

/** One block of a scripted run: the transport the play head reports and MIDI sent to the plug-in. */
struct HostBlock
{
    TransportState transport;
    int numSamples = 512;
    std::vector<juce::MidiMessage> input;   // each message's timestamp is its sample offset
};

/** What one run of blocks produced. */
struct HostRun
{
    std::vector<HostMidiEvent> events;
    float peakOutput = 0.0f;   // the largest absolute sample the plug-in left on its audio outputs
};

/** One VST3 bus as the component reports it. */
struct HostBusInfo
{
    bool isEvent = false, isInput = false;
    juce::String name;
    int channelCount = 0;
    bool isMain = false, defaultActive = false;
};

/** One host parameter as the host sees it. */
struct HostParameter
{
    juce::String name;
    int numSteps = 0;
    bool isDiscrete = false, isBoolean = false;
    float defaultValue = 0.0f, value = 0.0f;
    juce::StringArray valueStrings;   // the text of every step of a discrete parameter, asked afresh
};

/** Loads a built VST3 bundle into JUCE's VST3 host and drives it the way a host does: identity, buses,
    parameters, state, and blocks with a scripted transport processed on a second thread.
    Create, use and destroy it on the message thread. */
class PluginHarness
{
public:
    PluginHarness() = default;
    ~PluginHarness();

    /** The plug-in this build produced (the environment variable VELTRANE_VST3_BUNDLE overrides it). */
    static juce::File builtBundle();

    /** Scans and instantiates the bundle's plug-in and prepares it to play. An empty String on success. */
    juce::String load (const juce::File& bundle, double sampleRate = 48000.0, int blockSize = 512);

    const juce::PluginDescription& getDescription() const noexcept { return description; }
    juce::AudioPluginInstance& getInstance() noexcept { return *instance; }

    /** Every audio and event bus of the component, inputs first. */
    std::vector<HostBusInfo> getBuses() const;

    /** Every parameter in the host's order (the wrapper's Bypass included). */
    std::vector<HostParameter> getParameters() const;

    /** Sets a parameter found by name, as host automation does; false when there is no such parameter. */
    bool setParameter (const juce::String& name, float normalisedValue);

    /** The host's state blob (JUCE's "VST3PluginState" wrapping the component's bytes). */
    juce::MemoryBlock getState();
    void setState (const juce::MemoryBlock& state);

    /** The component's own bytes inside a host state blob, and the reverse. */
    static juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostState);
    static juce::MemoryBlock wrapComponentState (const juce::MemoryBlock& componentState);

    /** The plug-in's own saved XML (a JUCE binary XML blob inside the component's bytes); null if unreadable. */
    std::unique_ptr<juce::XmlElement> getPluginStateXml();

    /** Loads XML as the plug-in's own state, wrapped as a host would hand it over. */
    void setPluginStateXml (const juce::XmlElement& xml);

    /** Processes the blocks in order on a separate thread, as a host's audio thread would, and waits for it. */
    HostRun run (const std::vector<HostBlock>& blocks);

    /** Blocks of a steady transport: `count` blocks from `startPpq` at `bpm`, the position advancing. */
    static std::vector<HostBlock> steadyBlocks (int count, bool playing, double bpm, double startPpq,
                                                double sampleRate = 48000.0, int blockSize = 512);

private:
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    ScriptedPlayHead playHead;
    double preparedRate = 48000.0;
    int preparedBlockSize = 512;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginHarness)
};
