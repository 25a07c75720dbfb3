#include "processor/VeltraneProcessor.h"
#include "processor/KitServiceConfigs.h"

#include "processor/SavedState.h"
#include "processor/compile/SectionBank.h"
#include "processor/compile/SectionCompiler.h"
#include "processor/VeltraneSectionParameter.h"
#include "sync/VeltraneInstanceSync.h"

#include <cmath>

namespace
{
    bool hasAudioBusFor (juce::AudioProcessor::WrapperType wrapper)
    {
        using W = juce::AudioProcessor::WrapperType;
        return wrapper == W::wrapperType_Undefined || wrapper == W::wrapperType_VST3
            || wrapper == W::wrapperType_AudioUnit || wrapper == W::wrapperType_AudioUnitv3
            || wrapper == W::wrapperType_Standalone;
    }

    constexpr int followerMode = 2;
    constexpr int maxVoicing = 6, smoothVoicing = 2, maxLayerMode = 6, maxSyncMode = 2;

    int slotOf (TreeParameter p) noexcept { return (int) p; }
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

//==============================================================================
VeltraneProcessor::VeltraneProcessor()
    : AudioProcessor (makeBusesProperties (juce::PluginHostType::getPluginLoadedAs())),
      parameters (*this, nullptr, StateKeys::stateType, createParameterLayout()),
      generationThread (banks,
                        [this] (PersistentState& copy, juce::int64& revision) { makeGenerationRequest (copy, revision); },
                        compileSectionBank),
      updateChecker (makeUpdateCheckConfig()),
      telemetryClient (makeTelemetryConfig ((int) wrapperType, telemetryHostContext))
{
    for (auto& slot : pendingParameterValues)
        slot.store (-1);

    const auto choice = [this] (const char* id) { return dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter (id)); };
    const auto toggle = [this] (const char* id) { return dynamic_cast<juce::AudioParameterBool*> (parameters.getParameter (id)); };
    syncModeParameter = choice (ParameterIds::syncMode);
    outputLayerModeParameter = choice (ParameterIds::outputLayerMode);
    bassLegatoParameter = toggle (ParameterIds::bassLegato);
    bodyLegatoParameter = toggle (ParameterIds::bodyLegato);
    shimmerLegatoParameter = toggle (ParameterIds::shimmerLegato);
    bodyVoicingParameter = choice (ParameterIds::bodyVoicing);
    shimmerVoicingParameter = choice (ParameterIds::shimmerVoicing);

    auto section = std::make_unique<VeltraneSectionParameter> (*this);
    sectionParameter = section.get();
    addParameter (section.release());

    {
        const juce::ScopedLock lock (modelLock);

        if (! parameters.state.isValid())
            parameters.state = juce::ValueTree (StateKeys::stateType);

        storePersistentState();
    }

    // The first bank is compiled here, so readers and playback never see no bank.
    {
        PersistentState copy;
        juce::int64 revision = 0;
        makeGenerationRequest (copy, revision);
        auto bank = std::make_shared<CompiledSectionBank> (compileSectionBank (copy, banks.latestRequest(), nullptr,
                                                                               [] { return false; }));
        bank->stateRevision = revision;
        installSectionBank (std::move (bank));
    }

    instanceSync = std::make_unique<InstanceSync::VeltraneInstanceSync> (*this);
    instanceSync->applySyncMode();
    instanceSync->startPublisher();

    pushStateToParameters (false);

    for (auto* id : treeParameterIds())
        parameters.addParameterListener (id, this);

    installSharedAutoAdvanceCallbacks();
    mcpBridge = std::make_unique<tavrin::McpPluginBridge> (makeMcpBridgeConfig());

    generationThread.startThread();
    startTimer (automationIntervalMs);
    updateChecker.checkForUpdateIfNeeded();
}

VeltraneProcessor::~VeltraneProcessor()
{
    // No MCP callback may reach a processor that is being taken apart.
    mcpBridge.reset();

    stopTimer();

    for (auto* id : treeParameterIds())
        parameters.removeParameterListener (id, this);

    instanceSync.reset();
    generationThread.stop();
}

//==============================================================================
void VeltraneProcessor::setIHostApplication (Steinberg::FUnknown* host)
{
    telemetryHostContext.setIHostApplication (host);
}

void VeltraneProcessor::startTelemetry()
{
    telemetryClient.triggerSend();
}

void VeltraneProcessor::startTelemetryNow()
{
    telemetryClient.triggerSendNow();
}

//==============================================================================
const juce::String VeltraneProcessor::getName() const { return "Veltrane"; }

void VeltraneProcessor::prepareToPlay (double newSampleRate, int)
{
    telemetryClient.prepareToPlay (newSampleRate);
    sampleRate = newSampleRate;
    forgetSoundingNotes();
    sectionTransport.queueRequest.store (-1, std::memory_order_relaxed);
    sectionTransport.lastPpq = -1.0;
}

void VeltraneProcessor::releaseResources()
{
    forgetSoundingNotes();
    sectionTransport.queueRequest.store (-1, std::memory_order_relaxed);
}

void VeltraneProcessor::forgetSoundingNotes() noexcept
{
    // A host that re-prepares mid-note would otherwise leave those notes hanging on the instrument.
    chordPlayback.forgetInto (pendingNoteOffs);
    preview.forgetInto (pendingNoteOffs);
}

double VeltraneProcessor::getTailLengthSeconds() const { return 0.0; }
bool VeltraneProcessor::acceptsMidi() const { return true; }
bool VeltraneProcessor::producesMidi() const { return true; }
bool VeltraneProcessor::isMidiEffect() const { return isMidiEffectFor (wrapperType); }

bool VeltraneProcessor::hasEditor() const { return true; }

int VeltraneProcessor::getNumPrograms() { return 1; }
int VeltraneProcessor::getCurrentProgram() { return 0; }
void VeltraneProcessor::setCurrentProgram (int) {}
const juce::String VeltraneProcessor::getProgramName (int) { return "Default"; }
void VeltraneProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void VeltraneProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        applyPendingParameterValues();

    juce::ValueTree state;
    {
        const juce::ScopedLock lock (modelLock);
        state = parameters.copyState();
    }

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void VeltraneProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    for (auto& slot : pendingParameterValues)
        slot.store (-1);

    if (instanceSync != nullptr)
        instanceSync->beginStateLoad();

    // Never JUCE's XML parser on a host's bytes: it can hang or read past the buffer on damaged state.
    const auto xml = stateXmlFromBinary (data, sizeInBytes);

    if (xml != nullptr && xml->getTagName().equalsIgnoreCase (StateKeys::legacyStateType))
    {
        readLegacyState (*xml);
        return;
    }

    const auto tree = xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();

    // A tree of another type is no state of ours: taking it would rename the saved root.
    if (tree.hasType (StateKeys::stateType))
        applyStateTree (tree);
    else
        resetPersistentState (PersistentState(), syncModeApplied.load());
}

void VeltraneProcessor::storePersistentState()
{
    stateRevision.fetch_add (1);

    const auto count = model.sections.size();
    const auto selected = model.selectedSectionViewIndex;
    cachedSelectedSection.store (selected < -1 ? -1 : juce::jmin (selected, count - 1), std::memory_order_relaxed);
    cachedSectionCount.store (count, std::memory_order_relaxed);

    if (! parameters.state.isValid())
        parameters.state = juce::ValueTree (StateKeys::stateType);

    const auto existing = parameters.state.getChildWithName (StateKeys::persistentState);

    if (existing.isValid())
        parameters.state.removeChild (existing, nullptr);

    parameters.state.appendChild (persistentStateToTree (model), nullptr);
}

void VeltraneProcessor::applyStateTree (const juce::ValueTree& tree)
{
    juce::ValueTree loaded;
    {
        const juce::ScopedLock lock (modelLock);
        suppressParameterCallbacks.store (true);
        parameters.replaceState (tree.createCopy());
        suppressParameterCallbacks.store (false);
        loaded = parameters.state.getChildWithName (StateKeys::persistentState).createCopy();
    }

    auto record = persistentStateFromTree (loaded);
    const auto keep = syncModeApplied.load();

    if (keep)
        keepSyncIdentity (record);

    {
        const juce::ScopedLock lock (modelLock);
        model = record;
        audioOutputLayerMode.store (model.outputLayerMode, std::memory_order_relaxed);
        storePersistentState();
    }

    resetSectionTransport();
    requestRegeneration();
    applyLoadedSyncMode (keep);
    pushStateToParameters (true);

    if (instanceSync != nullptr)
        instanceSync->requestPublish();
}

void VeltraneProcessor::resetPersistentState (const PersistentState& newModel, bool keepFollowerState)
{
    auto record = newModel;

    if (keepFollowerState)
        keepSyncIdentity (record);

    bool sectionsChanged = false;
    {
        const juce::ScopedLock lock (modelLock);
        sectionsChanged = sectionListChanged (model.sections, record.sections);
        model = record;
        storePersistentState();
        audioOutputLayerMode.store (model.outputLayerMode, std::memory_order_relaxed);
    }

    resetSectionTransport();
    requestRegeneration();
    applyLoadedSyncMode (keepFollowerState);
    pushStateToParameters (true);

    // The Section parameter's steps follow the section list.
    if (sectionsChanged)
        updateHostDisplay (ChangeDetails().withParameterInfoChanged (true));

    if (instanceSync != nullptr)
        instanceSync->requestPublish();
}

void VeltraneProcessor::applyLoadedSyncMode (bool keptSyncIdentity)
{
    // A loaded state brings its own sync mode unless one was chosen in this run.
    if (instanceSync == nullptr || keptSyncIdentity)
        return;

    instanceSync->applySyncMode();

    if (instanceSync->getMode() != 0)
        syncModeApplied.store (true);
}

void VeltraneProcessor::keepSyncIdentity (PersistentState& record) const
{
    const juce::ScopedLock lock (modelLock);
    record.syncMode = instanceSync != nullptr ? instanceSync->getMode() : model.syncMode;
    record.syncInstanceId = model.syncInstanceId;
    record.preFollowerState = model.preFollowerState.createCopy();
}

void VeltraneProcessor::readLegacyState (const juce::XmlElement& xml)
{
    resetPersistentState (persistentStateFromLegacyXml (xml), syncModeApplied.load());
}

void VeltraneProcessor::resetSectionTransport() noexcept
{
    sectionTransport.playingIndex.store (-1, std::memory_order_relaxed);
    sectionTransport.queueRequest.store (-1, std::memory_order_relaxed);
    chordPlayback.forgetLastSnapshot();
}

//==============================================================================
void VeltraneProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (suppressParameterCallbacks.load (std::memory_order_relaxed))
        return;

    const auto& ids = treeParameterIds();

    for (size_t i = 0; i < ids.size(); ++i)
    {
        if (parameterID == ids[i])
        {
            pendingParameterValues[i].store ((int) std::round (newValue));
            parameterValuesPending.store (true);
            return;
        }
    }
}

void VeltraneProcessor::timerCallback()
{
    if (parameterValuesPending.load())
        applyPendingParameterValues();
}

void VeltraneProcessor::applyPendingParameterValues()
{
    parameterValuesPending.store (false);
    const auto take = [this] (TreeParameter p) { return pendingParameterValues[(size_t) slotOf (p)].exchange (-1); };

    if (const auto v = take (TreeParameter::syncMode); v >= 0)
    {
        syncModeApplied.store (true);
        const auto mode = v <= maxSyncMode ? v : 0;

        if (instanceSync != nullptr)
        {
            instanceSync->setMode (mode);
        }
        else
        {
            const juce::ScopedLock lock (modelLock);
            model.syncMode = mode;
            storePersistentState();
        }

        pushStateToParameters (false);
    }

    if (const auto v = take (TreeParameter::outputLayerMode); v >= 0)
    {
        const auto mode = v <= maxLayerMode ? v : 0;
        {
            const juce::ScopedLock lock (modelLock);
            model.outputLayerMode = mode;
            storePersistentState();
        }
        // Every chord carries the lists of all modes: no regeneration.
        audioOutputLayerMode.store (mode, std::memory_order_relaxed);
        pushStateToParameters (false);
    }

    const bool follower = getSyncMode() == followerMode;

    bool refused = false;

    const auto apply = [&] (TreeParameter p, const std::function<void (int)>& write)
    {
        const auto v = take (p);

        if (v < 0)
            return;

        // A follower plays the leader's arrangement.
        if (follower)
        {
            refused = true;
            return;
        }

        {
            const juce::ScopedLock lock (modelLock);
            write (v);
            storePersistentState();
        }

        requestRegeneration();
        pushStateToParameters (false);
    };

    const auto voicing = [] (int v) { return v <= maxVoicing ? v : smoothVoicing; };
    apply (TreeParameter::bassLegato, [this] (int v) { model.bassLegato = v >= 1; });
    apply (TreeParameter::bodyLegato, [this] (int v) { model.bodyLegato = v >= 1; });
    apply (TreeParameter::shimmerLegato, [this] (int v) { model.shimmerLegato = v >= 1; });
    apply (TreeParameter::bodyVoicing, [&] (int v) { model.bodyVoicing = model.inversionType = voicing (v); });
    apply (TreeParameter::shimmerVoicing, [&] (int v) { model.shimmerVoicing = voicing (v); });

    if (refused)
        pushStateToParameters (false);
}

void VeltraneProcessor::pushStateToParameters (bool compareHostValue)
{
    PersistentState copy;
    {
        const juce::ScopedLock lock (modelLock);
        copy = model;
    }

    pushChoiceParameter (syncModeParameter, instanceSync != nullptr ? instanceSync->getMode() : copy.syncMode, compareHostValue);
    pushChoiceParameter (outputLayerModeParameter, copy.outputLayerMode, compareHostValue);
    pushBoolParameter (bassLegatoParameter, copy.bassLegato, compareHostValue);
    pushBoolParameter (bodyLegatoParameter, copy.bodyLegato, compareHostValue);
    pushBoolParameter (shimmerLegatoParameter, copy.shimmerLegato, compareHostValue);
    pushChoiceParameter (bodyVoicingParameter, copy.bodyVoicing, compareHostValue);
    pushChoiceParameter (shimmerVoicingParameter, copy.shimmerVoicing, compareHostValue);
    setSectionParameterIndex (copy.selectedSectionViewIndex);
}

void VeltraneProcessor::setParameterQuietly (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    // The listener callback arrives inside this call and must not come back as a host change.
    suppressParameterCallbacks.store (true);
    parameter.setValueNotifyingHost (normalisedValue);
    suppressParameterCallbacks.store (false);
}

void VeltraneProcessor::pushChoiceParameter (juce::AudioParameterChoice* parameter, int value, bool compareHostValue)
{
    if (parameter == nullptr)
        return;

    const auto index = value < 0 ? 0 : juce::jmin (value, parameter->choices.size() - 1);
    const auto target = parameter->convertTo0to1 ((float) index);
    const auto holds = compareHostValue ? static_cast<juce::AudioProcessorParameter*> (parameter)->getValue() == target : parameter->getIndex() == index;

    if (! holds)
        setParameterQuietly (*parameter, target);
}

void VeltraneProcessor::pushBoolParameter (juce::AudioParameterBool* parameter, bool value, bool compareHostValue)
{
    if (parameter == nullptr)
        return;

    const auto target = value ? 1.0f : 0.0f;
    const auto holds = compareHostValue ? static_cast<juce::AudioProcessorParameter*> (parameter)->getValue() == target : parameter->get() == value;

    if (! holds)
        setParameterQuietly (*parameter, target);
}

void VeltraneProcessor::setSectionParameterIndex (int index)
{
    if (sectionParameter == nullptr)
        return;

    int count = 0, playbackMode = 0;
    {
        const juce::ScopedLock lock (modelLock);
        count = model.sections.size();
        playbackMode = model.sectionPlaybackMode;
    }

    if (index < 0)
    {
        if (count > 0)
            return;

        index = 0;
    }

    const auto steps = sectionParameter->getNumSteps();

    if (steps <= 0)
        return;

    if (playbackMode == 1)
        index = count;

    const auto target = steps > 1 ? (float) juce::jlimit (0, steps - 1, index) / (float) (steps - 1) : 0.0f;

    if (std::abs (sectionParameter->getValue() - target) >= 0.000001f)
        sectionParameter->setValueNotifyingHost (target);
}

int VeltraneProcessor::getSectionParameterStep() const noexcept
{
    if (sectionParameter == nullptr)
        return -1;

    const auto steps = sectionParameter->getNumSteps();

    if (steps <= 0)
        return -1;

    return VeltraneSectionParameter::stepForValue (sectionParameter->getValue(), steps);
}

bool VeltraneProcessor::isAutoAdvanceSelected() const
{
    if (sectionParameter == nullptr)
        return false;

    return getSectionParameterStep() >= getSections().size();
}

//==============================================================================
void VeltraneProcessor::requestRegeneration()
{
    banks.requestGeneration();
    generationThread.wake();
}

void VeltraneProcessor::makeGenerationRequest (PersistentState& copy, juce::int64& revision) const
{
    const juce::ScopedLock lock (modelLock);
    revision = stateRevision.load();
    copy = model;
}

void VeltraneProcessor::installSectionBank (CompiledSectionBankPtr bank)
{
    banks.install (std::move (bank));
}

CompiledSectionBankPtr VeltraneProcessor::loadSectionBank() const
{
    return banks.load();
}

CompiledSnapshotPtr VeltraneProcessor::getViewedSnapshot() const
{
    const auto bank = loadSectionBank();
    return bank != nullptr ? bank->snapshotFor (getDisplayedSectionIndex()) : CompiledSnapshotPtr();
}

std::vector<int> VeltraneProcessor::getChordLayerNotes (int chordIndex, int layer) const
{
    const auto snapshot = getViewedSnapshot();

    if (snapshot == nullptr || chordIndex < 0 || chordIndex >= (int) snapshot->chords.size())
        return {};

    return snapshot->chords[(size_t) chordIndex].notesOfLayer (layer);
}

std::vector<ChordEvent> VeltraneProcessor::getChordEvents() const
{
    const auto snapshot = getViewedSnapshot();
    return snapshot != nullptr ? snapshot->events : std::vector<ChordEvent>();
}

CompileResult VeltraneProcessor::getCompileResult (int sectionIndex) const
{
    const auto bank = loadSectionBank();
    return bank != nullptr ? bank->resultFor (sectionIndex) : CompileResult();
}

juce::StringArray VeltraneProcessor::getCompileErrors (int sectionIndex) const
{
    return getCompileResult (sectionIndex).invalidTokens;
}

int VeltraneProcessor::getCompileStatus (int sectionIndex) const
{
    return isGenerationPending() ? 1 : getCompileResult (sectionIndex).status;
}

bool VeltraneProcessor::isGenerationPending() const noexcept
{
    return banks.isGenerationPending();
}

CompiledProgression VeltraneProcessor::compileProgressionNow (const juce::String& progression) const
{
    PersistentState copy;
    {
        const juce::ScopedLock lock (modelLock);
        copy = model;
    }

    auto section = makeWorkspaceSection (copy);
    section.progression = progression;
    return compileProgression (section, copy.defaultDuration, banks.latestRequest());
}

//==============================================================================
SectionList VeltraneProcessor::getSections() const
{
    const juce::ScopedLock lock (modelLock);
    return model.sections;
}

int VeltraneProcessor::getSectionCount() const noexcept
{
    return cachedSectionCount.load (std::memory_order_relaxed);
}

juce::StringArray VeltraneProcessor::getSectionNames() const
{
    juce::StringArray names;
    const juce::ScopedLock lock (modelLock);

    for (const auto& section : model.sections)
        names.add (section.name);

    return names;
}

int VeltraneProcessor::getDisplayedSectionIndex() const
{
    const auto playing = sectionTransport.playingIndex.load (std::memory_order_relaxed);

    if (playbackInfo.isPlaying.load (std::memory_order_relaxed) && playing >= 0)
        return playing;

    int last = -1, selected = -1;
    {
        const juce::ScopedLock lock (modelLock);
        last = model.sections.size() - 1;
        selected = model.selectedSectionViewIndex < -1 ? -1 : juce::jmin (model.selectedSectionViewIndex, last);
    }

    if (last < 0)
        return -1;

    // While stopped, a Section parameter naming a section wins over the selection; its default step 0
    // alone does not override "nothing selected".
    const auto step = getSectionParameterStep();

    if (step >= 0 && step <= last && step != selected && (selected >= 0 || step > 0))
        return step;

    return selected;
}

//==============================================================================
int VeltraneProcessor::getSyncMode() const
{
    if (instanceSync != nullptr)
        return instanceSync->getMode();

    const juce::ScopedLock lock (modelLock);
    return model.syncMode;
}

bool VeltraneProcessor::setSyncMode (int requestedMode)
{
    // An unknown mode is Off, as from the host parameter: never an unasked-for Leader.
    const auto mode = requestedMode >= 0 && requestedMode <= 2 ? requestedMode : 0;
    syncModeApplied.store (true);
    bool result = true;

    if (instanceSync != nullptr)
    {
        result = instanceSync->setMode (mode);
    }
    else
    {
        const juce::ScopedLock lock (modelLock);
        model.syncMode = mode;
        storePersistentState();
    }

    pushStateToParameters (false);
    return result;
}

bool VeltraneProcessor::takeOverLeadership()
{
    syncModeApplied.store (true);
    bool result = true;

    if (instanceSync != nullptr)
    {
        result = instanceSync->takeOverLeadership();
    }
    else
    {
        const juce::ScopedLock lock (modelLock);
        model.syncMode = 1;
        storePersistentState();
    }

    pushStateToParameters (false);
    return result;
}

bool VeltraneProcessor::isLeaderLeaseHeldByOther() const
{
    return instanceSync != nullptr && instanceSync->isLeaseHeldByOther();
}

bool VeltraneProcessor::flushInstanceSync()
{
    return instanceSync == nullptr || instanceSync->flushPendingPublish();
}
