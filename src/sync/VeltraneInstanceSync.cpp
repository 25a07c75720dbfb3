/*
 * Links the processor's model to the sync coordinator and the state publisher. Mode changes
 * (setMode, applySyncMode, takeOverLeadership) drive the coordinator, then record the resulting
 * mode, instance id and pre-follower song in the model under modelLock. A song change goes
 * requestPublish → 300 ms timer → canPublish, which waits until the compiled bank matches the
 * model. The snapshot is then built on the message thread, serialised on the worker and returned
 * through callAsync to publishSnapshot, which feeds the coordinator and the publisher. A change
 * token keys one cached snapshot, and two sequence counters make sure that an older snapshot
 * arriving late is followed by a fresh publish.
 */
#include "sync/VeltraneInstanceSync.h"

#include "processor/SavedState.h"
#include "processor/compile/SectionBank.h"
#include "processor/VeltraneProcessor.h"
#include "sync/SyncFileFormat.h"

namespace InstanceSync
{

namespace
{
    // Requests that arrive within this delay are merged into one publish.
    constexpr int publishDelayMs = 300;
    // The retry period while a job is in flight or the bank is behind the model.
    constexpr int publishRetryMs = 50;
    // After this long, an in-flight job no longer blocks new publishes.
    constexpr juce::uint32 jobGiveUpMs = 5000;
    constexpr int jobStopTimeOutMs = 5000;

    // Keeps the default leader file name but moves it into rootFolder when one is given; a default
    // juce::File keeps the default location.
    InstanceSyncCoordinator::Config coordinatorConfigFor (const juce::File& rootFolder, const juce::String& lockName)
    {
        auto config = makeCoordinatorConfig();

        if (rootFolder != juce::File())
            config.leaderFile = rootFolder.getChildFile (config.leaderFile.getFileName());

        if (lockName.isNotEmpty())
            config.lockName = lockName;

        return config;
    }

    SharedStatePublisher::Config publisherConfigFor (const juce::File& rootFolder)
    {
        auto config = makePublisherConfig();

        if (rootFolder != juce::File())
            config.folder = rootFolder.getChildFile (config.folder.getFileName());

        return config;
    }

    int selectedIndexOf (const PersistentState& model)
    {
        const auto selected = model.selectedSectionViewIndex;
        // Clamps the selection: below -1 becomes -1, and past the end becomes the last index.
        // Selection 7 with 3 sections gives 2; with no sections, min(selected, -1) gives -1.
        return selected < -1 ? -1 : juce::jmin (selected, model.sections.size() - 1);
    }
}

//==============================================================================
VeltraneInstanceSync::VeltraneInstanceSync (VeltraneProcessor& owner, const juce::File& rootFolder, const juce::String& lockName)
    : processor (owner),
      persistentId (adoptModelId()),
      runtimeKey (persistentId + ":" + juce::Uuid().toString()),
      coordinator (coordinatorConfigFor (rootFolder, lockName), runtimeKey),
      publisher (publisherConfigFor (rootFolder), runtimeKey)
{
    // These callbacks capture this; the destructor stops both objects before members go away.
    coordinator.snapshotProvider = [this] { return provideSnapshot(); };
    coordinator.onSnapshot = [this] (const SharedSnapshot& snapshot) { applySharedSnapshot (snapshot); };
    coordinator.onModeChanged = [this] (Mode mode) { onModeChanged (mode); };

    publisher.snapshotProvider = [this] { return provideSnapshot(); };
    publisher.getMode = [this] { return coordinator.mode(); };
    publisher.onLocalChange = [this] { onLocalChange(); };
}

VeltraneInstanceSync::~VeltraneInstanceSync()
{
    // Stopping reports Off; nothing may call back into a half-destroyed adapter.
    coordinator.onModeChanged = nullptr;
    // Stops new publishes from starting before the worker and the sync objects are shut down.
    stopTimer();
    cancelPendingUpdate();
    dirty = false;

    // Queued and running serialisation jobs are dealt with, bounded by jobStopTimeOutMs, before
    // the publisher and coordinator stop.
    if (serialiser != nullptr)
        serialiser->removeAllJobs (true, jobStopTimeOutMs);

    publisher.stopPublishing();
    coordinator.stopSync();
    // Any callAsync result still queued now finds its weak reference empty and is dropped.
    masterReference.clear();
    serialiser.reset();
}

juce::String VeltraneInstanceSync::adoptModelId()
{
    const juce::ScopedLock lock (processor.modelLock);

    // The first run gives the model an id and stores it, so the id travels with saved state; later
    // calls return the stored one.
    if (processor.model.syncInstanceId.isEmpty())
    {
        processor.model.syncInstanceId = juce::Uuid().toString();
        processor.storePersistentState();
    }

    return processor.model.syncInstanceId;
}

juce::String VeltraneInstanceSync::getPersistentId() const
{
    const juce::ScopedLock lock (idLock);
    return persistentId;
}

int VeltraneInstanceSync::getMode() const noexcept
{
    return static_cast<int> (coordinator.mode());
}

bool VeltraneInstanceSync::isLeaseHeldByOther()
{
    return coordinator.isLeaseHeldByOther();
}

//==============================================================================
void VeltraneInstanceSync::applySyncMode()
{
    // A replaced state may carry a different syncInstanceId, so the id is adopted again and stored
    // under idLock for any-thread readers.
    const auto id = adoptModelId();

    {
        const juce::ScopedLock lock (idLock);
        persistentId = id;
    }

    int requested = 0;
    bool holdsPreFollowerState = false;
    {
        const juce::ScopedLock lock (processor.modelLock);
        requested = processor.model.syncMode;
        holdsPreFollowerState = processor.model.preFollowerState.isValid();
    }

    const auto mode = modeFromInt (requested);

    if (mode == Mode::Off)
    {
        coordinator.setMode (0);
        // When a pre-follower song exists it is cleared; otherwise there is nothing to clear.
        recordMode (Mode::Off, holdsPreFollowerState);
        return;
    }

    // A saved Leader or Follower whose coordinator entry fails is recorded as Off, with its
    // pre-follower song dropped.
    if (! coordinator.setMode (static_cast<int> (mode)))
    {
        recordMode (Mode::Off, true);
        return;
    }

    // A saved Follower keeps the song it had before following.
    const juce::ScopedLock lock (processor.modelLock);
    processor.model.syncMode = static_cast<int> (mode);
    processor.model.syncInstanceId = id;
    processor.storePersistentState();
}

void VeltraneInstanceSync::startPublisher()
{
    publisher.startPublishing();
}

bool VeltraneInstanceSync::setMode (int requested)
{
    // Any value other than 0 or 2 means Leader: 1, 3 and -1 all become Leader.
    const auto target = requested == 0 ? Mode::Off : (requested == 2 ? Mode::Follower : Mode::Leader);
    const auto current = coordinator.mode();

    if (target == current)
        return true;

    // The current mode is left first: a Follower gets its own song back, and a Leader records Off.
    if (current == Mode::Follower)
    {
        coordinator.setMode (0);
        restorePreFollowerState();
    }
    else if (current == Mode::Leader)
    {
        coordinator.setMode (0);
        recordMode (Mode::Off, true);
    }

    if (target == Mode::Off)
    {
        recordMode (Mode::Off, true);
        return true;
    }

    if (target == Mode::Leader)
    {
        const auto claimed = coordinator.setMode (1);
        recordMode (claimed ? Mode::Leader : Mode::Off, true);
        return claimed;
    }

    // Following replaces the song: keep this instance's own song to give back later.
    const auto id = getPersistentId();
    // The own song is copied with its sync fields cleared, so restoring it later brings back
    // neither Follower mode nor a nested pre-follower song.
    PersistentState own;
    juce::int64 revision = 0;
    processor.makeGenerationRequest (own, revision);
    own.syncMode = 0;
    own.syncInstanceId = id;
    own.preFollowerState = {};
    const auto ownTree = persistentStateToTree (own);

    {
        const juce::ScopedLock lock (processor.modelLock);
        processor.model.preFollowerState = ownTree;
        processor.model.syncInstanceId = id;
        processor.storePersistentState();
    }

    // On failure the saved copy is cleared again through recordMode.
    if (! coordinator.setMode (2))
    {
        recordMode (Mode::Off, true);
        return false;
    }

    const juce::ScopedLock lock (processor.modelLock);
    processor.model.syncMode = 2;
    processor.model.syncInstanceId = id;
    processor.storePersistentState();
    return true;
}

bool VeltraneInstanceSync::takeOverLeadership()
{
    // Leaving Follower first puts back this instance's own song before it claims leadership.
    if (coordinator.mode() == Mode::Follower)
    {
        coordinator.setMode (0);
        restorePreFollowerState();
    }

    const auto taken = coordinator.takeOverLeadership();
    recordMode (taken ? Mode::Leader : Mode::Off, true);
    return taken;
}

void VeltraneInstanceSync::recordMode (Mode mode, bool clearPreFollowerState)
{
    // The id is read under idLock before modelLock is taken.
    const auto id = getPersistentId();
    const juce::ScopedLock lock (processor.modelLock);
    processor.model.syncMode = static_cast<int> (mode);
    processor.model.syncInstanceId = id;

    if (clearPreFollowerState)
        processor.model.preFollowerState = {};

    processor.storePersistentState();
}

void VeltraneInstanceSync::restorePreFollowerState()
{
    juce::ValueTree saved;
    {
        const juce::ScopedLock lock (processor.modelLock);
        saved = processor.model.preFollowerState.createCopy();
    }

    if (! saved.isValid())
    {
        recordMode (Mode::Off, true);
        return;
    }

    auto own = persistentStateFromTree (saved);
    own.syncMode = 0;
    own.syncInstanceId = getPersistentId();
    own.preFollowerState = {};
    // The saved song replaces the model with sync mode Off; sectionChanged then flags the section
    // change to the transport.
    processor.resetPersistentState (own, false);
    processor.sectionTransport.sectionChanged.store (true);
}

void VeltraneInstanceSync::onModeChanged (Mode mode)
{
    // Only a report of Off is acted on, and only when the model still says Leader (1).
    if (mode != Mode::Off)
        return;

    bool wasLeader = false;
    {
        const juce::ScopedLock lock (processor.modelLock);
        wasLeader = processor.model.syncMode == 1;
    }

    // Another instance took over, or a forced claim failed: the model and the host parameter show Off.
    if (! wasLeader)
        return;

    // The flag is set before the Off mode is recorded and pushed to the host parameters.
    processor.syncModeApplied.store (true);
    recordMode (Mode::Off, true);
    processor.pushStateToParameters (false);
}

//==============================================================================
void VeltraneInstanceSync::requestPublish()
{
    dirty = true;
    schedulePublish();
}

void VeltraneInstanceSync::schedulePublish()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();

    // Off the message thread, the async update moves scheduling onto it. On it, a running timer is
    // left alone, so requests at 0, 100 and 250 ms give one publish at 300 ms.
    if (mm != nullptr && ! mm->isThisTheMessageThread())
        triggerAsyncUpdate();
    else if (! isTimerRunning())
        startTimer (publishDelayMs);
}

void VeltraneInstanceSync::handleAsyncUpdate()
{
    // A flushPendingPublish in between may have cleared dirty already.
    if (dirty)
        schedulePublish();
}

void VeltraneInstanceSync::beginStateLoad()
{
    // The suppression is repeated when the loaded state is actually published (see
    // publishSnapshot), restarting its window.
    stateLoadPending = true;
    publisher.suppressContentChange();
}

void VeltraneInstanceSync::timerCallback()
{
    // One-shot; each later pass starts the timer again.
    stopTimer();

    if (! dirty)
        return;

    // The uint32 subtraction stays right when the millisecond counter wraps.
    if (publishInFlight && juce::Time::getMillisecondCounter() - inFlightStartMs > jobGiveUpMs)
        publishInFlight = false;

    // dirty stays true, so the retry publishes once the job returns or the bank catches up.
    if (publishInFlight || ! canPublish())
    {
        startTimer (publishRetryMs);
        return;
    }

    // Cleared before building, so a request made during the build schedules another publish.
    dirty = false;
    const auto token = changeToken();

    SharedSnapshot cached;
    bool useCached = false;
    {
        const juce::ScopedLock lock (tokenLock);

        if (hasCachedSnapshot && cachedToken == token)
        {
            cached = cachedSnapshot;
            useCached = true;
        }
    }

    // A cache hit still matches the current token, so its serialised text is published without the
    // worker.
    if (useCached)
    {
        publishSnapshot (cached, ++publishSequence);
        return;
    }

    // The model and bank are read here; only serialisation runs on the worker. The sequence number
    // is fixed at build time.
    PublishJob job { token, buildSharedSnapshot(), ++publishSequence };
    publishInFlight = true;
    inFlightSequence = job.sequence;
    inFlightStartMs = juce::Time::getMillisecondCounter();

    if (serialiser == nullptr)
        serialiser = std::make_unique<tavrin::NamedWorker> ("Veltrane shared state");

    juce::WeakReference<VeltraneInstanceSync> weakThis (this);

    serialiser->addJob ([job, weakThis]() mutable
    {
        try
        {
            // A throwing serialiser leaves empty text, which the completion treats as a failure.
            job.snapshot.payloadText = SyncFileFormat::serialisePayload (job.snapshot.payload);
        }
        catch (...)
        {
            job.snapshot.payloadText = {};
        }

        juce::MessageManager::callAsync ([job, weakThis]
        {
            if (auto* self = weakThis.get())
                self->onPublishJobDone (job);
        });
    });
}

void VeltraneInstanceSync::onPublishJobDone (const PublishJob& job)
{
    // Only the matching job clears the flag, so a late, given-up job cannot release a newer one.
    if (publishInFlight && inFlightSequence == job.sequence)
        publishInFlight = false;

    // Empty text means serialisation failed: the publish is asked for again.
    if (job.snapshot.payloadText.isEmpty())
    {
        requestPublish();
        return;
    }

    {
        const juce::ScopedLock lock (tokenLock);

        // The snapshot is cached only while the model and bank are unchanged since the build, so a
        // stale snapshot is never stored under a newer token.
        if (changeToken() == job.token)
        {
            hasCachedSnapshot = true;
            cachedToken = job.token;
            cachedSnapshot = job.snapshot;
        }
    }

    // Example: job 5 returns after a cached snapshot with sequence 6 went out; 5 ≤ 6, so it is
    // dropped and a fresh publish is requested.
    if (job.sequence > lastPublishedSequence.load())
        publishSnapshot (job.snapshot, job.sequence);
    else
        requestPublish(); // a newer snapshot went out meanwhile; make sure the newest state follows
}

void VeltraneInstanceSync::publishSnapshot (const SharedSnapshot& snapshot, juce::uint64 sequence)
{
    auto last = lastPublishedSequence.load();

    // Raises lastPublishedSequence to sequence and never lowers it: with last 7 and sequence 5 it
    // stays 7.
    while (last < sequence && ! lastPublishedSequence.compare_exchange_weak (last, sequence)) {}

    coordinator.publishSnapshot (snapshot);

    // exchange makes the suppression happen once per state load.
    if (stateLoadPending.exchange (false))
        publisher.suppressContentChange();

    publisher.publishSnapshot (snapshot);

    // An older snapshot still goes out, but a newer one is then requested to follow it.
    if (sequence < lastPublishedSequence.load())
        requestPublish();
}

bool VeltraneInstanceSync::flushPendingPublish()
{
    if (! dirty)
        return true;

    if (! canPublish())
        return false;

    dirty = false;
    stopTimer();
    // Serialises on the calling thread through getSnapshot instead of the worker; a job still in
    // flight returns with a lower sequence and triggers a republish.
    publishSnapshot (getSnapshot(), ++publishSequence);
    return true;
}

void VeltraneInstanceSync::onLocalChange()
{
    {
        const juce::ScopedLock lock (tokenLock);

        // A cached snapshot with the current token means nothing has changed since the last build;
        // with no cache, a publish is requested.
        if (hasCachedSnapshot && cachedToken == changeToken())
            return;
    }

    // A change nobody announced, such as a newly compiled bank.
    requestPublish();
}

SharedSnapshot VeltraneInstanceSync::provideSnapshot()
{
    // The coordinator and publisher ask here directly. Raising lastPublishedSequence makes any
    // older in-flight job request a republish instead of publishing.
    const auto sequence = ++publishSequence;
    auto last = lastPublishedSequence.load();

    while (last < sequence && ! lastPublishedSequence.compare_exchange_weak (last, sequence)) {}

    return getSnapshot();
}

SharedSnapshot VeltraneInstanceSync::getSnapshot()
{
    // The token is taken before the lock; on a miss, building and serialising happen under
    // tokenLock.
    const auto token = changeToken();
    const juce::ScopedLock lock (tokenLock);

    if (! (hasCachedSnapshot && cachedToken == token))
    {
        auto snapshot = buildSharedSnapshot();
        snapshot.payloadText = SyncFileFormat::serialisePayload (snapshot.payload);
        hasCachedSnapshot = true;
        cachedToken = token;
        cachedSnapshot = snapshot;
    }

    return cachedSnapshot;
}

//==============================================================================
VeltraneInstanceSync::SyncChangeToken VeltraneInstanceSync::changeToken() const
{
    SyncChangeToken token;
    token.stateRevision = processor.getStateRevision();
    // Holding the bank pointer keeps it alive, so comparing pointers stays meaningful; without a
    // bank the generation is 0.
    token.bank = processor.loadSectionBank();
    token.bankGeneration = token.bank != nullptr ? token.bank->generation : 0;
    return token;
}

bool VeltraneInstanceSync::isBankCurrent (const PersistentState& model, juce::int64 revision, const CompiledSectionBank* bank) const
{
    // No bank, a generation still running, or a bank that is not the latest request all mean the
    // bank is behind.
    if (bank == nullptr || processor.isGenerationPending() || bank->generation != processor.getBankExchange().latestRequest())
        return false;

    if (revision == bank->stateRevision)
        return true;

    // Stores that changed nothing compiled (a selection, a mood setting) leave the bank valid.
    const auto keyOf = [] (const CompiledSnapshot& snapshot) { return makeSectionCompileKey (snapshot.section, snapshot.defaultDuration); };

    // A different section count, a missing workspace or a changed workspace compile key means a
    // recompile is needed.
    if ((int) bank->sections.size() != model.sections.size() || bank->workspace == nullptr
        || keyOf (*bank->workspace) != makeSectionCompileKey (makeWorkspaceSection (model), model.defaultDuration))
        return false;

    for (int i = 0; i < model.sections.size(); ++i)
    {
        const auto& snapshot = bank->sections[(size_t) i];

        // Each section's compile key must match its bank entry; one missing entry fails the check.
        if (snapshot == nullptr || keyOf (*snapshot) != makeSectionCompileKey (model.sections.getReference (i), model.defaultDuration))
            return false;
    }

    return true;
}

bool VeltraneInstanceSync::canPublish()
{
    PersistentState model;
    juce::int64 revision = 0;
    processor.makeGenerationRequest (model, revision);
    const auto bank = processor.loadSectionBank();

    if (isBankCurrent (model, revision, bank.get()))
        return true;

    // A regeneration is asked for only when none is pending and the bank is the latest request (or
    // there is no bank); otherwise one is already coming. Callers then retry.
    if (! processor.isGenerationPending()
        && (bank == nullptr || processor.getBankExchange().latestRequest() == bank->generation))
        processor.requestRegeneration();

    return false;
}

SharedSnapshot VeltraneInstanceSync::buildSharedSnapshot()
{
    PersistentState model;
    juce::int64 revision = 0;
    processor.makeGenerationRequest (model, revision);
    const auto bank = processor.loadSectionBank();
    const auto current = isBankCurrent (model, revision, bank.get());

    SharedSnapshot snapshot;
    // The builder is told whether the bank matches the model; payloadText stays empty.
    snapshot.payload = payloadBuilder.build (model, bank, current);
    snapshot.activeSectionIndex = selectedIndexOf (model);
    return snapshot;
}

void VeltraneInstanceSync::applySharedSnapshot (const SharedSnapshot& snapshot)
{
    // A non-object payload is ignored without touching the model.
    if (! snapshot.payload.isObject())
        return;

    PersistentState before;
    juce::int64 revision = 0;
    processor.makeGenerationRequest (before, revision);
    const auto received = applySharedPayload (before, snapshot, getPersistentId());

    if (! received.changed)
        return;

    // Applied in place: the model is replaced under lock, the queued section request is set to -1,
    // sectionChanged is set only while stopped, and a regeneration is requested.
    if (received.inPlace)
    {
        {
            const juce::ScopedLock lock (processor.modelLock);
            processor.model = received.after;
            processor.storePersistentState();
        }

        processor.sectionTransport.queueRequest.store (-1, std::memory_order_relaxed);

        if (! processor.playbackInfo.isPlaying.load (std::memory_order_relaxed))
            processor.sectionTransport.sectionChanged.store (true);

        processor.requestRegeneration();
        return;
    }

    // Otherwise the whole persistent state is replaced.
    processor.resetPersistentState (received.after, false);
    processor.sectionTransport.sectionChanged.store (true);
}

} // namespace InstanceSync
