/*
 * The processor's core: it sets up the host parameters, the first compiled bank and instance sync;
 * saves and loads the song through the saved-state tree; and keeps the model and seven host
 * parameters in step. Host changes arrive on any thread through the listener callbacks and are
 * parked as rounded integers in pendingParameterValues. The timer then applies them to the model
 * on the message thread, and pushes from the model back into the parameters are marked so that
 * their echo is ignored. The model is shared under modelLock, and each store bumps stateRevision
 * and hands the generation thread a fresh request.
 */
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
    // Each wrapper listed gets a stereo output; any other wrapper gets no audio bus and reports
    // itself as a MIDI effect, so both makeBusesProperties and isMidiEffectFor follow from this
    // one test.
    bool hasAudioBusFor (juce::AudioProcessor::WrapperType wrapper)
    {
        using W = juce::AudioProcessor::WrapperType;
        return wrapper == W::wrapperType_Undefined || wrapper == W::wrapperType_VST3
            || wrapper == W::wrapperType_AudioUnit || wrapper == W::wrapperType_AudioUnitv3
            || wrapper == W::wrapperType_Standalone;
    }

    // A syncMode of followerMode makes the five arrangement parameters refused. The max values are
    // the highest choice index accepted, and writeHostValue replaces anything above them: a
    // voicing of 9 becomes smoothVoicing (2), a layer mode of 9 becomes 0.
    constexpr int followerMode = 2;
    constexpr int maxVoicing = 6, smoothVoicing = 2, maxLayerMode = 6, maxSyncMode = 2;

    // The enum value indexes pendingParameterValues, treeParameters() and treeParameterIds()
    // alike, so all three must keep the enum's order.
    int slotOf (TreeParameter p) noexcept { return (int) p; }

    // The processor whose pushes into the host parameters run on this thread. Their echo through
    // parameterChanged arrives inside the push, on the same thread; changes from other threads
    // (the host's automation) meanwhile are real and kept.
    thread_local const void* quietPusher = nullptr;

    /** Marks this thread as pushing for one processor while it lives; nests. */
    struct QuietPush
    {
        // The previous marker is saved and restored on destruction, so a push nested inside
        // another push leaves the outer one still marked when it ends.
        explicit QuietPush (const void* processor) noexcept : previous (quietPusher) { quietPusher = processor; }
        ~QuietPush() { quietPusher = previous; }

        const void* previous;
    };

    /** Writes one host parameter value into a record as the host means it: out-of-range choices fall
        back to their defaults, and the body voicing carries the inversion type along. */
    void writeHostValue (PersistentState& record, TreeParameter p, int v)
    {
        // Computed for every parameter but used only by the two voicing cases; for example, 4
        // stays 4 and 7 becomes 2.
        const auto voicing = v <= maxVoicing ? v : smoothVoicing;

        // The cases cover all seven tree parameters; a value outside the enum changes nothing.
        switch (p)
        {
            case TreeParameter::syncMode:        record.syncMode = v <= maxSyncMode ? v : 0; break;
            case TreeParameter::outputLayerMode: record.outputLayerMode = v <= maxLayerMode ? v : 0; break;
            case TreeParameter::bassLegato:      record.bassLegato = v >= 1; break;
            case TreeParameter::bodyLegato:      record.bodyLegato = v >= 1; break;
            case TreeParameter::shimmerLegato:   record.shimmerLegato = v >= 1; break;
            // The chained assignment writes the same clamped value into both bodyVoicing and
            // inversionType.
            case TreeParameter::bodyVoicing:     record.bodyVoicing = record.inversionType = voicing; break;
            case TreeParameter::shimmerVoicing:  record.shimmerVoicing = voicing; break;
        }
    }

    /** The parameters a follower refuses: it plays the leader's arrangement. */
    bool isArrangementParameter (TreeParameter p) noexcept
    {
        // Only syncMode and outputLayerMode are taken while following; the other five are
        // arrangement parameters.
        return p != TreeParameter::syncMode && p != TreeParameter::outputLayerMode;
    }
}

VeltraneProcessor::BusesProperties VeltraneProcessor::makeBusesProperties (WrapperType wrapper)
{
    if (hasAudioBusFor (wrapper))
        return BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);

    // An empty BusesProperties gives the plugin no audio bus at all.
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
    // -1 marks an empty slot; every value taken from the host is stored as a rounded, non-negative
    // index or toggle.
    for (auto& slot : pendingParameterValues)
        slot.store (-1);

    // dynamic_cast leaves a pointer null if the ID is missing or of another type; every later use
    // of these pointers checks for null.
    const auto choice = [this] (const char* id) { return dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter (id)); };
    const auto toggle = [this] (const char* id) { return dynamic_cast<juce::AudioParameterBool*> (parameters.getParameter (id)); };
    syncModeParameter = choice (ParameterIds::syncMode);
    outputLayerModeParameter = choice (ParameterIds::outputLayerMode);
    bassLegatoParameter = toggle (ParameterIds::bassLegato);
    bodyLegatoParameter = toggle (ParameterIds::bodyLegato);
    shimmerLegatoParameter = toggle (ParameterIds::shimmerLegato);
    bodyVoicingParameter = choice (ParameterIds::bodyVoicing);
    shimmerVoicingParameter = choice (ParameterIds::shimmerVoicing);

    // addParameter hands ownership to the processor base; only the raw pointer is kept here.
    auto section = std::make_unique<VeltraneSectionParameter> (*this);
    sectionParameter = section.get();
    addParameter (section.release());

    {
        // The initial record is stored under the lock, and a root of the state type is created
        // first if the value-tree state has none.
        const juce::ScopedLock lock (modelLock);

        if (! parameters.state.isValid())
            parameters.state = juce::ValueTree (StateKeys::stateType);

        storePersistentState();
    }

    // The first bank is compiled here, so readers and playback never see no bank.
    {
        // A synchronous compile whose cancel check never fires; the bank is stamped with the
        // revision read together with the copy, so it records which model it came from.
        PersistentState copy;
        juce::int64 revision = 0;
        makeGenerationRequest (copy, revision);
        auto bank = std::make_shared<CompiledSectionBank> (compileSectionBank (copy, banks.latestRequest(), nullptr,
                                                                               [] { return false; }));
        bank->stateRevision = revision;
        installSectionBank (std::move (bank));
    }

    // Instance sync is created once the model and first bank exist. Its mode is applied before the
    // initial push, so the pushed syncMode is its mode.
    instanceSync = std::make_unique<InstanceSync::VeltraneInstanceSync> (*this);
    instanceSync->applySyncMode();
    instanceSync->startPublisher();

    // With false, each parameter is compared with its own index or toggle and is set only if it
    // differs.
    pushStateToParameters (false);

    // Listeners are attached after the initial push, so only later changes reach takeHostValue.
    for (auto* parameter : treeParameters())
        if (parameter != nullptr)
            parameter->addListener (this);

    installSharedAutoAdvanceCallbacks();
    mcpBridge = std::make_unique<tavrin::McpPluginBridge> (makeMcpBridgeConfig());

    // The thread and timer start last, once everything they read exists.
    generationThread.startThread();
    startTimer (automationIntervalMs);
    updateChecker.checkForUpdateIfNeeded();
}

VeltraneProcessor::~VeltraneProcessor()
{
    // No MCP callback may reach a processor that is being taken apart.
    mcpBridge.reset();

    // With the timer stopped, no applyPendingParameterValues can run while parts are torn down.
    stopTimer();

    for (auto* parameter : treeParameters())
        if (parameter != nullptr)
            parameter->removeListener (this);

    // The generation thread stops last; its request callback reads the model under modelLock,
    // which is still intact until then.
    instanceSync.reset();
    generationThread.stop();
}

//==============================================================================
void VeltraneProcessor::setIHostApplication (Steinberg::FUnknown* host)
{
    // Passes the host interface straight on to the telemetry host context.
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
    // Clearing a queued section request means no section change from before the re-prepare is
    // carried into the next block.
    sectionTransport.queueRequest.store (-1, std::memory_order_relaxed);
    // lastPpq is reset so the next block does not compare against a position from before the
    // re-prepare.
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
    // Both the chord playback and the preview hand their sounding notes to the same
    // pendingNoteOffs.
    preview.forgetInto (pendingNoteOffs);
}

double VeltraneProcessor::getTailLengthSeconds() const { return 0.0; }
bool VeltraneProcessor::acceptsMidi() const { return true; }
bool VeltraneProcessor::producesMidi() const { return true; }
// A MIDI effect exactly when the wrapper gets no audio bus.
bool VeltraneProcessor::isMidiEffect() const { return isMidiEffectFor (wrapperType); }

bool VeltraneProcessor::hasEditor() const { return true; }

// One fixed program; selecting or renaming it does nothing.
int VeltraneProcessor::getNumPrograms() { return 1; }
int VeltraneProcessor::getCurrentProgram() { return 0; }
void VeltraneProcessor::setCurrentProgram (int) {}
const juce::String VeltraneProcessor::getProgramName (int) { return "Default"; }
void VeltraneProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void VeltraneProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // On the message thread, pending host values are applied to the model first; on other threads
    // they are folded into a copy below instead.
    if (juce::MessageManager::existsAndIsCurrentThread())
        applyPendingParameterValues();

    juce::ValueTree state;
    {
        const juce::ScopedLock lock (modelLock);
        state = parameters.copyState();

        // Host values the message thread has not applied yet (hosts save from other threads too)
        // go into the saved record, or the reload would push the older model values over them. The
        // slots are read whatever the pending flag says: the timer clears the flag before it takes them.
        {
            // Only a copy is changed; the model itself waits for the timer.
            auto record = model;
            bool folded = false;

            for (int i = 0; i < treeParameterCount; ++i)
            {
                const auto p = (TreeParameter) i;
                const auto v = pendingParameterValues[(size_t) i].load();
                // Slot 0 is syncMode and is folded first. With pending syncMode 2 and bodyVoicing
                // 4, record.syncMode becomes 2 and the voicing is then refused, as the timer would
                // also refuse it.
                const bool refused = isArrangementParameter (p) && record.syncMode == followerMode;

                if (v >= 0 && ! refused)
                {
                    writeHostValue (record, p, v);
                    folded = true;
                }
            }

            // When nothing was folded, the state is saved exactly as copyState returned it.
            if (folded)
            {
                state.removeChild (state.getChildWithName (StateKeys::persistentState), nullptr);
                state.appendChild (persistentStateToTree (record), nullptr);
            }
        }
    }

    // If createXml fails, destData is left untouched.
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void VeltraneProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Host values set before the load are dropped, or the timer would write them over the loaded
    // values.
    for (auto& slot : pendingParameterValues)
        slot.store (-1);

    if (instanceSync != nullptr)
        instanceSync->beginStateLoad();

    // Never JUCE's XML parser on a host's bytes: it can hang or read past the buffer on damaged state.
    const auto xml = stateXmlFromBinary (data, sizeInBytes);

    // The legacy root is matched regardless of case and read in full by readLegacyState; the tree
    // path below is skipped.
    if (xml != nullptr && xml->getTagName().equalsIgnoreCase (StateKeys::legacyStateType))
    {
        readLegacyState (*xml);
        return;
    }

    // Unreadable bytes give an invalid tree, which fails the type test and resets to defaults.
    const auto tree = xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();

    // A tree of another type is no state of ours: taking it would rename the saved root.
    if (tree.hasType (StateKeys::stateType))
        applyStateTree (tree);
    else
        resetPersistentState (PersistentState(), syncModeApplied.load());
}

void VeltraneProcessor::storePersistentState()
{
    // Every caller shown holds modelLock. The revision bump is what marks older compiled banks as
    // stale.
    stateRevision.fetch_add (1);

    const auto count = model.sections.size();
    const auto selected = model.selectedSectionViewIndex;
    // Clamped to -1 through count - 1: with 3 sections, a selection of 7 caches 2, and -5 caches
    // -1; with no sections, even 0 caches -1.
    cachedSelectedSection.store (selected < -1 ? -1 : juce::jmin (selected, count - 1), std::memory_order_relaxed);
    cachedSectionCount.store (count, std::memory_order_relaxed);

    if (! parameters.state.isValid())
        parameters.state = juce::ValueTree (StateKeys::stateType);

    // The old child is removed and a new one appended, so PersistentState always ends up as the
    // last child.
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
        // replaceState can make parameters notify; QuietPush keeps those echoes out of the pending
        // slots.
        const QuietPush quiet (this);
        parameters.replaceState (tree.createCopy());
        // The child is copied out so it can be parsed outside the lock.
        loaded = parameters.state.getChildWithName (StateKeys::persistentState).createCopy();
    }

    auto record = persistentStateFromTree (loaded);
    // Once a sync mode was chosen in this run, the loaded record keeps this instance's sync
    // identity instead of its own.
    const auto keep = syncModeApplied.load();

    if (keep)
        keepSyncIdentity (record);

    {
        const juce::ScopedLock lock (modelLock);
        model = record;
        // The audio thread reads the layer mode from this atomic, so it must follow every model
        // change.
        audioOutputLayerMode.store (model.outputLayerMode, std::memory_order_relaxed);
        storePersistentState();
    }

    resetSectionTransport();
    requestRegeneration();
    applyLoadedSyncMode (keep);
    // With true, the normalised host value is compared, so parameters left by replaceState at a
    // value other than the model's are corrected.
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
        // Compared before the model is replaced, while the old list is still at hand.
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

// When the applied mode is 0, syncModeApplied stays as it was, so a later load may still bring its
// own mode.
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
    // Sync mode comes from instance sync when present; the instance id and a deep copy of the
    // pre-follower state come from the current model.
    const juce::ScopedLock lock (modelLock);
    record.syncMode = instanceSync != nullptr ? instanceSync->getMode() : model.syncMode;
    record.syncInstanceId = model.syncInstanceId;
    record.preFollowerState = model.preFollowerState.createCopy();
}

void VeltraneProcessor::readLegacyState (const juce::XmlElement& xml)
{
    // Legacy state goes through the same reset path as defaults, including keeping the sync
    // identity.
    resetPersistentState (persistentStateFromLegacyXml (xml), syncModeApplied.load());
}

void VeltraneProcessor::resetSectionTransport() noexcept
{
    // After a load nothing is playing and no section change is queued, and the last chord snapshot
    // is forgotten so nothing from the old song carries over.
    sectionTransport.playingIndex.store (-1, std::memory_order_relaxed);
    sectionTransport.queueRequest.store (-1, std::memory_order_relaxed);
    chordPlayback.forgetLastSnapshot();
}

//==============================================================================
void VeltraneProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // A linear search over the tree IDs; the matching index is the TreeParameter. Any other ID,
    // such as the Section parameter, is ignored.
    const auto& ids = treeParameterIds();

    for (size_t i = 0; i < ids.size(); ++i)
    {
        if (parameterID == ids[i])
        {
            takeHostValue ((TreeParameter) i, newValue);
            return;
        }
    }
}

void VeltraneProcessor::parameterValueChanged (int parameterIndex, float newValue)
{
    const auto list = treeParameters();

    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] != nullptr && list[i]->getParameterIndex() == parameterIndex)
        {
            // This callback gives a normalised value, converted here to the plain index or toggle
            // the slots hold.
            takeHostValue ((TreeParameter) i, list[i]->convertFrom0to1 (newValue));
            return;
        }
    }
}

void VeltraneProcessor::takeHostValue (TreeParameter parameter, float plainValue) noexcept
{
    // This processor's own push echoing back on the same thread; a change from another thread
    // passes.
    if (quietPusher == this)
        return;

    // Lock-free, so any thread may call it. The slot is written before the flag, so the timer
    // never sees the flag without the value; a plain 3.0 is stored as 3, a toggle of 1.0 as 1.
    pendingParameterValues[(size_t) slotOf (parameter)].store ((int) std::round (plainValue));
    parameterValuesPending.store (true);
}

std::array<juce::RangedAudioParameter*, treeParameterCount> VeltraneProcessor::treeParameters() const noexcept
{
    // The order must match TreeParameter, since the listener callbacks cast positions in this
    // array to the enum.
    return { syncModeParameter, outputLayerModeParameter, bassLegatoParameter, bodyLegatoParameter,
             shimmerLegatoParameter, bodyVoicingParameter, shimmerVoicingParameter };
}

void VeltraneProcessor::timerCallback()
{
    if (parameterValuesPending.load())
        applyPendingParameterValues();
}

void VeltraneProcessor::applyPendingParameterValues()
{
    // The flag is cleared first, so a value arriving during the apply raises it again for the next
    // tick.
    parameterValuesPending.store (false);
    const auto take = [this] (TreeParameter p) { return pendingParameterValues[(size_t) slotOf (p)].exchange (-1); };

    // The sync mode is applied outside the model lock (instance sync takes it itself), so its slot is
    // cleared only once the mode is in the model: a save meanwhile still folds it in. A newer host value
    // stays for the next round.
    auto& syncSlot = pendingParameterValues[(size_t) slotOf (TreeParameter::syncMode)];

    if (auto v = syncSlot.load(); v >= 0)
    {
        syncModeApplied.store (true);
        // An out-of-range mode becomes 0, as writeHostValue would make it.
        const auto mode = v <= maxSyncMode ? v : 0;

        if (instanceSync != nullptr)
        {
            instanceSync->setMode (mode);
        }
        else
        {
            const juce::ScopedLock lock (modelLock);
            writeHostValue (model, TreeParameter::syncMode, mode);
            storePersistentState();
        }

        // Clears the slot only if it still holds v. If the host wrote 2 after 1 was read, the
        // exchange fails and 2 stays pending.
        syncSlot.compare_exchange_strong (v, -1);
        pushStateToParameters (false);
    }

    {
        int mode = -1;
        {
            // Taken under the lock, so a save on another thread sees it either pending or applied.
            const juce::ScopedLock lock (modelLock);

            if (const auto v = take (TreeParameter::outputLayerMode); v >= 0)
            {
                writeHostValue (model, TreeParameter::outputLayerMode, v);
                storePersistentState();
                mode = model.outputLayerMode;
            }
        }

        if (mode >= 0)
        {
            // Every chord carries the lists of all modes: no regeneration.
            audioOutputLayerMode.store (mode, std::memory_order_relaxed);
            pushStateToParameters (false);
        }
    }

    // Read after the sync mode above, so a switch to follower in the same round already refuses
    // the values below.
    const bool follower = getSyncMode() == followerMode;

    bool refused = false;

    bool applied = false;
    {
        const juce::ScopedLock lock (modelLock);

        for (const auto p : { TreeParameter::bassLegato, TreeParameter::bodyLegato, TreeParameter::shimmerLegato,
                              TreeParameter::bodyVoicing, TreeParameter::shimmerVoicing })
        {
            // exchange empties the slot, so a refused value is dropped rather than retried.
            const auto v = take (p);

            if (v < 0)
                continue;

            // A follower plays the leader's arrangement.
            if (follower)
            {
                refused = true;
                continue;
            }

            writeHostValue (model, p, v);
            applied = true;
        }

        if (applied)
            storePersistentState();
    }

    if (applied)
    {
        requestRegeneration();
        pushStateToParameters (false);
    }

    // The push puts the model's values back into the host parameters the follower refused.
    if (refused)
        pushStateToParameters (false);
}

void VeltraneProcessor::pushStateToParameters (bool compareHostValue)
{
    PersistentState copy;
    {
        const juce::ScopedLock lock (modelLock);
        // Copied under the lock; the pushes run outside it, since they call back into listeners.
        copy = model;
    }

    // A host value still waiting for the timer is newer than the model: the push leaves it standing
    // (the timer applies it and pushes then), so the host never sees the older value come back.
    const auto waiting = [this] (TreeParameter p) { return pendingParameterValues[(size_t) slotOf (p)].load() >= 0; };
    const auto choice = [&] (TreeParameter p, juce::AudioParameterChoice* parameter, int value)
    {
        if (! waiting (p))
            pushChoiceParameter (parameter, value, compareHostValue);
    };
    const auto toggle = [&] (TreeParameter p, juce::AudioParameterBool* parameter, bool value)
    {
        if (! waiting (p))
            pushBoolParameter (parameter, value, compareHostValue);
    };

    // Instance sync's mode counts over the model's when present.
    choice (TreeParameter::syncMode, syncModeParameter, instanceSync != nullptr ? instanceSync->getMode() : copy.syncMode);
    choice (TreeParameter::outputLayerMode, outputLayerModeParameter, copy.outputLayerMode);
    toggle (TreeParameter::bassLegato, bassLegatoParameter, copy.bassLegato);
    toggle (TreeParameter::bodyLegato, bodyLegatoParameter, copy.bodyLegato);
    toggle (TreeParameter::shimmerLegato, shimmerLegatoParameter, copy.shimmerLegato);
    choice (TreeParameter::bodyVoicing, bodyVoicingParameter, copy.bodyVoicing);
    choice (TreeParameter::shimmerVoicing, shimmerVoicingParameter, copy.shimmerVoicing);
    // The Section parameter has no pending slot and is always pushed.
    setSectionParameterIndex (copy.selectedSectionViewIndex);
}

void VeltraneProcessor::setParameterQuietly (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    // The listener callback arrives inside this call, on this thread, and must not come back as a
    // host change; another thread's change meanwhile is the host's and is kept.
    const QuietPush quiet (this);
    parameter.setValueNotifyingHost (normalisedValue);
}

void VeltraneProcessor::pushChoiceParameter (juce::AudioParameterChoice* parameter, int value, bool compareHostValue)
{
    if (parameter == nullptr)
        return;

    // Clamped to the choices: with 7 choices a value of 9 gives index 6, and -3 gives 0.
    const auto index = value < 0 ? 0 : juce::jmin (value, parameter->choices.size() - 1);
    const auto target = parameter->convertTo0to1 ((float) index);
    // With compareHostValue the normalised host value is compared; without it, the parameter's
    // current index.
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

    // Read under the lock so the count and mode come from the same model.
    int count = 0, playbackMode = 0;
    {
        const juce::ScopedLock lock (modelLock);
        count = model.sections.size();
        playbackMode = model.sectionPlaybackMode;
    }

    // With sections present, -1 (nothing selected) leaves the parameter as it is; with none, step
    // 0 is pushed.
    if (index < 0)
    {
        if (count > 0)
            return;

        index = 0;
    }

    const auto steps = sectionParameter->getNumSteps();

    if (steps <= 0)
        return;

    // Mode 1 selects the step one past the last section, the step that isAutoAdvanceSelected looks
    // for.
    if (playbackMode == 1)
        index = count;

    // With 5 steps, index 2 gives 0.5; an index beyond the steps is clamped first.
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

    // -1 when there is no parameter or no steps.
    return VeltraneSectionParameter::stepForValue (sectionParameter->getValue(), steps);
}

bool VeltraneProcessor::isAutoAdvanceSelected() const
{
    if (sectionParameter == nullptr)
        return false;

    // True only on a step at or past the section count, the extra step after the sections.
    return getSectionParameterStep() >= getSections().size();
}

//==============================================================================
void VeltraneProcessor::requestRegeneration()
{
    // The request is marked before the thread is woken, so the wake always finds it.
    banks.requestGeneration();
    generationThread.wake();
}

void VeltraneProcessor::makeGenerationRequest (PersistentState& copy, juce::int64& revision) const
{
    const juce::ScopedLock lock (modelLock);
    // The revision and the copy are read under one lock, so they always belong together.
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
    // Empty when no bank is installed.
    return bank != nullptr ? bank->snapshotFor (getDisplayedSectionIndex()) : CompiledSnapshotPtr();
}

std::vector<int> VeltraneProcessor::getChordLayerNotes (int chordIndex, int layer) const
{
    const auto snapshot = getViewedSnapshot();

    // An out-of-range chord or a missing snapshot gives an empty list.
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
    // While generation is pending, 1 is reported whatever the section's own result.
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

    // Compiled at once on the caller's thread from a model copy with only the progression
    // replaced; the model is not changed.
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
    // The count as of the last store, lock-free; getSections takes the lock instead.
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

    // While playing, the section the transport plays wins over everything else.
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

    // With 4 sections and nothing selected, step 0 gives -1 and step 2 gives 2. With section 1
    // selected, step 1 gives 1, and step 5 (past the end) gives the selection.
    if (step >= 0 && step <= last && step != selected && (selected >= 0 || step > 0))
        return step;

    return selected;
}

//==============================================================================
int VeltraneProcessor::getSyncMode() const
{
    // Instance sync's mode counts over the model's when it exists.
    if (instanceSync != nullptr)
        return instanceSync->getMode();

    const juce::ScopedLock lock (modelLock);
    return model.syncMode;
}

bool VeltraneProcessor::setSyncMode (int requestedMode)
{
    // An unknown mode is Off, as from the host parameter: never an unasked-for Leader.
    const auto mode = requestedMode >= 0 && requestedMode <= 2 ? requestedMode : 0;
    // Marks a mode as chosen in this run, so later loads keep this instance's sync identity.
    syncModeApplied.store (true);
    bool result = true;

    if (instanceSync != nullptr)
    {
        // The result comes from instance sync; without it the model change always succeeds.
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
    // Like setSyncMode; without instance sync, mode 1 is written straight into the model.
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
    // False without instance sync.
    return instanceSync != nullptr && instanceSync->isLeaseHeldByOther();
}

bool VeltraneProcessor::flushInstanceSync()
{
    // True without instance sync, when there is nothing to flush.
    return instanceSync == nullptr || instanceSync->flushPendingPublish();
}
