/*
 * Loads a built VST3 bundle through JUCE's VST3 format and gives tests a host's view of it: buses,
 * parameters, state as both the host blob and the plug-in's own XML, and scripted runs of blocks.
 * load must succeed before any other member is used, since they all go through the instance it
 * creates. run processes on a fresh thread and joins it before returning, so tests read its
 * results only after processing has ended. Each MIDI message the plug-in leaves in the buffer
 * becomes a HostMidiEvent through recordOf, which tests compare and print.
 */
#include "PluginHarness.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wnon-virtual-dtor", "-Wunused-parameter", "-Woverloaded-virtual")
#include <pluginterfaces/vst/ivstcomponent.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cmath>
#include <thread>

namespace
{
    // Gives operator<< its text; other, and any value the switch does not list, fall through to
    // "other".
    const char* kindName (HostMidiEvent::Kind kind)
    {
        switch (kind)
        {
            case HostMidiEvent::Kind::noteOn:  return "on";
            case HostMidiEvent::Kind::noteOff: return "off";
            case HostMidiEvent::Kind::other:   break;
        }

        return "other";
    }

    // isNoteOn (true) and isNoteOff (true) both accept a note-on with velocity 0, but the kind
    // comes from plain isNoteOn (), so bytes 0x90 60 0 are recorded as noteOff, note 60, velocity
    // 0.
    HostMidiEvent recordOf (const juce::MidiMessage& message, int block, int sampleOffset)
    {
        HostMidiEvent e;
        e.block = block;
        e.sampleOffset = sampleOffset;
        e.channel = message.getChannel();

        if (message.isNoteOn (true) || message.isNoteOff (true))
        {
            e.kind = message.isNoteOn() ? HostMidiEvent::Kind::noteOn : HostMidiEvent::Kind::noteOff;
            e.note = message.getNoteNumber();
            // The raw data byte keeps the 7-bit velocity rather than JUCE's float form.
            e.velocity = message.getRawData()[2];
        }
        else if (message.getRawDataSize() >= 3)
        {
            // Other messages of three or more bytes keep their two data bytes in note and
            // velocity, with kind left as other; shorter ones keep both at 0.
            e.note = message.getRawData()[1];
            e.velocity = message.getRawData()[2];
        }

        return e;
    }
}

bool HostMidiEvent::operator== (const HostMidiEvent& other) const
{
    // Every field is compared, so the same note at another offset or in another block is a
    // different event.
    return block == other.block && sampleOffset == other.sampleOffset && kind == other.kind
        && channel == other.channel && note == other.note && velocity == other.velocity;
}

std::ostream& operator<< (std::ostream& out, const HostMidiEvent& event)
{
    return out << "{block " << event.block << " @" << event.sampleOffset << ' ' << kindName (event.kind)
               << " ch" << event.channel << " note " << event.note << " vel " << event.velocity << '}';
}

PluginHarness::~PluginHarness()
{
    // Balances the prepareToPlay in load; a harness whose load failed has no instance and skips
    // this.
    if (instance != nullptr)
        instance->releaseResources();
}

juce::File PluginHarness::builtBundle()
{
    // A non-empty environment variable wins over the path the build passed.
    const auto overridden = juce::SystemStats::getEnvironmentVariable ("VELTRANE_VST3_BUNDLE", {});

    if (overridden.isNotEmpty())
        return juce::File (overridden);

    // The build passes the module binary; the bundle is two folders above it.
    return juce::File (VELTRANE_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

juce::String PluginHarness::load (const juce::File& bundle, double sampleRate, int blockSize)
{
    // Failures come back as text rather than assertions, so callers can print why loading failed.
    if (! bundle.isDirectory())
        return "no bundle at " + bundle.getFullPathName();

    // JUCE 7 opens a bundle folder on Linux; on Windows it loads the DLL inside (Contents/x86_64-win/<name>.vst3).
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());

    // Nested .vst3 files are scanned only while the bundle scan found nothing; after the first
    // success the rest are skipped.
    for (const auto& dll : bundle.getChildFile ("Contents").findChildFiles (juce::File::findFiles, true, "*.vst3"))
        if (found.isEmpty())
            format.findAllTypesForFile (found, dll.getFullPathName());

    if (found.isEmpty())
        return "the host found no plug-in in " + bundle.getFullPathName();

    // Only the first class the scan reports is instantiated.
    description = *found.getFirst();

    juce::String error;
    instance = format.createInstanceFromDescription (description, sampleRate, blockSize, error);

    if (instance == nullptr)
        return "the plug-in could not be created: " + error;

    // run reads preparedBlockSize to size its buffer.
    preparedRate = sampleRate;
    preparedBlockSize = blockSize;
    instance->setPlayHead (&playHead);
    // With every bus enabled, the channel totals run reads include buses that are not active by
    // default.
    instance->enableAllBuses();
    instance->prepareToPlay (sampleRate, blockSize);
    return {};
}

std::vector<HostBusInfo> PluginHarness::getBuses() const
{
    std::vector<HostBusInfo> buses;

    // The visitor reaches the VST3 component behind JUCE's instance, whose bus info JUCE does not
    // expose; for an instance of another format it is never called and the list stays empty.
    struct ComponentFinder : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } finder;

    instance->getExtensions (finder);
    auto* component = finder.component;

    if (component == nullptr)
        return buses;

    // The order is audio inputs, audio outputs, event inputs, event outputs.
    for (const auto media : { Steinberg::Vst::kAudio, Steinberg::Vst::kEvent })
    {
        for (const auto direction : { Steinberg::Vst::kInput, Steinberg::Vst::kOutput })
        {
            for (Steinberg::int32 i = 0; i < component->getBusCount (media, direction); ++i)
            {
                Steinberg::Vst::BusInfo info {};

                // A bus whose info cannot be read is skipped, so positions in the result can
                // differ from VST3 bus indices.
                if (component->getBusInfo (media, direction, i, info) != Steinberg::kResultOk)
                    continue;

                HostBusInfo bus;
                bus.isEvent = media == Steinberg::Vst::kEvent;
                bus.isInput = direction == Steinberg::Vst::kInput;
                // VST3 bus names are UTF-16 arrays.
                bus.name = juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) info.name));
                bus.channelCount = info.channelCount;
                bus.isMain = info.busType == Steinberg::Vst::kMain;
                bus.defaultActive = (info.flags & Steinberg::Vst::BusInfo::kDefaultActive) != 0;
                buses.push_back (bus);
            }
        }
    }

    return buses;
}

std::vector<HostParameter> PluginHarness::getParameters() const
{
    std::vector<HostParameter> result;

    for (auto* p : instance->getParameters())
    {
        HostParameter h;
        h.name = p->getName (1024);
        h.numSteps = p->getNumSteps();
        h.isDiscrete = p->isDiscrete();
        h.isBoolean = p->isBoolean();
        h.defaultValue = p->getDefaultValue();
        h.value = p->getValue();

        // JUCE caches getAllValueStrings; a host asks for each step's text, which may change.
        if (h.isDiscrete && h.numSteps > 1)
            for (int step = 0; step < h.numSteps; ++step)
                h.valueStrings.add (p->getText ((float) step / (float) (h.numSteps - 1), 1024));

        result.push_back (h);
    }

    return result;
}

bool PluginHarness::setParameter (const juce::String& name, float normalisedValue)
{
    for (auto* p : instance->getParameters())
    {
        // Names are compared exactly and the first match is the one set.
        if (p->getName (1024) == name)
        {
            // Notifying the host also fires the plug-in's parameter listeners, as automation does.
            p->setValueNotifyingHost (normalisedValue);
            return true;
        }
    }

    return false;
}

juce::MemoryBlock PluginHarness::getState()
{
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    return state;
}

void PluginHarness::setState (const juce::MemoryBlock& state)
{
    instance->setStateInformation (state.getData(), (int) state.getSize());
}

juce::MemoryBlock PluginHarness::componentStateOf (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock bytes;

    // JUCE's VST3 wrapper stores its blob as binary XML whose IComponent child holds the component
    // bytes in base64; a blob that does not parse, or lacks that child, gives an empty block.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* child = xml->getChildByName ("IComponent"))
            bytes.fromBase64Encoding (child->getAllSubText());

    return bytes;
}

juce::MemoryBlock PluginHarness::wrapComponentState (const juce::MemoryBlock& componentState)
{
    juce::XmlElement state ("VST3PluginState");
    // Only the IComponent child is written; the blob carries no controller part.
    state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (state, blob);
    return blob;
}

std::unique_ptr<juce::XmlElement> PluginHarness::getPluginStateXml()
{
    // Two layers are unwrapped: host blob to component bytes, then those bytes as the plug-in's
    // binary XML.
    const auto bytes = componentStateOf (getState());
    return juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
}

void PluginHarness::setPluginStateXml (const juce::XmlElement& xml)
{
    juce::MemoryBlock bytes;
    juce::AudioProcessor::copyXmlToBinary (xml, bytes);
    setState (wrapComponentState (bytes));
}

HostRun PluginHarness::run (const std::vector<HostBlock>& blocks)
{
    HostRun result;
    // The buffer is sized once for the largest block: blocks of 512 and 1024 with 512 prepared
    // give 1024 samples.
    int largest = preparedBlockSize;
    for (const auto& b : blocks)
        largest = juce::jmax (largest, b.numSamples);

    const auto channels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    // At least one channel, so a plug-in with neither inputs nor outputs still gets a buffer.
    juce::AudioBuffer<float> audio (juce::jmax (channels, 1), largest);
    juce::MidiBuffer midi;
    // Reserves the MIDI buffer's storage before the audio thread starts.
    midi.ensureSize (4096);

    // A host's audio thread is never the message thread: the plug-in must cope with that.
    std::thread audioThread ([&]
    {
        for (int index = 0; index < (int) blocks.size(); ++index)
        {
            const auto& block = blocks[(size_t) index];
            playHead.setState (block.transport);

            // Clearing each block keeps the plug-in's output from the last block from being fed
            // back as input; after processBlock the buffer holds only what the plug-in left there.
            midi.clear();
            for (const auto& m : block.input)
                midi.addEvent (m, (int) m.getTimeStamp());

            // Shrinks or regrows within the allocated size, so no allocation happens on the audio
            // thread.
            audio.setSize (audio.getNumChannels(), block.numSamples, false, false, true);
            audio.clear();

            instance->processBlock (audio, midi);

            // The peak covers every channel, but only the block's own samples.
            result.peakOutput = juce::jmax (result.peakOutput, audio.getMagnitude (0, block.numSamples));

            for (const auto metadata : midi)
                result.events.push_back (recordOf (metadata.getMessage(), index, metadata.samplePosition));
        }
    });

    // The thread captures result, audio and midi by reference, so it must finish before they go
    // out of scope.
    audioThread.join();
    return result;
}

std::vector<HostBlock> PluginHarness::steadyBlocks (int count, bool playing, double bpm, double startPpq,
                                                    double sampleRate, int blockSize)
{
    std::vector<HostBlock> blocks;
    // At 120 bpm and 48000 Hz this is 1/24000 beat per sample, so a 512-sample block advances
    // about 0.0213 beats.
    const auto beatsPerSample = bpm / (60.0 * sampleRate);

    for (int i = 0; i < count; ++i)
    {
        // A stopped transport keeps elapsed at 0, so every block reports the same position.
        const auto elapsed = playing ? (juce::int64) i * blockSize : 0;
        HostBlock b;
        b.numSamples = blockSize;
        b.transport.playing = playing;
        b.transport.bpm = bpm;
        b.transport.ppq = startPpq + (double) elapsed * beatsPerSample;
        // The sample time counts from ppq 0: startPpq 4 at 1/24000 beat per sample starts at
        // 96000.
        b.transport.timeInSamples = (juce::int64) std::llround (startPpq / beatsPerSample) + elapsed;
        blocks.push_back (b);
    }

    return blocks;
}
