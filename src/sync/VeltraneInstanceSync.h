#pragma once

#include "kit/juce7/NamedWorker.h"
#include "processor/compile/CompiledTypes.h"
#include "sync/InstanceSyncCoordinator.h"
#include "sync/SharedPayload.h"
#include "sync/SharedStatePublisher.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

class VeltraneProcessor;

namespace InstanceSync
{

/** The processor's side of instance sync: gives the coordinator and the state publisher this instance's
    identity, feeds them snapshots of the song once the compiled bank has caught up, applies a leader's
    snapshot while Follower, and keeps the model's sync mode, instance id and pre-follower song in step
    with the coordinator.

    The processor owns exactly one. Message thread, except requestPublish and beginStateLoad (any thread);
    snapshots are serialised on the thread "Veltrane shared state". */
class VeltraneInstanceSync : private juce::Timer,
                             private juce::AsyncUpdater
{
public:
    /** Reads (or makes) the model's persistent id and makes this run's key; no timer runs, the coordinator
        is Off and the publisher inactive. `rootFolder` holds the leader file and the "shared" folder
        (empty: TAVRIN/Veltrane in the user's application data); `lockName` overrides the leader lock's. */
    explicit VeltraneInstanceSync (VeltraneProcessor& owner, const juce::File& rootFolder = {},
                                   const juce::String& lockName = {});

    /** Drops pending work, deletes this instance's state file and gives up leadership. */
    ~VeltraneInstanceSync() override;

    /** Hands the model's sync mode to the coordinator (after construction and after a state replacement).
        A saved Leader whose claim fails becomes Off. */
    void applySyncMode();

    /** Starts the state publisher (once, after applySyncMode). */
    void startPublisher();

    /** A user or host change of the mode (0 Off, 2 Follower, anything else Leader). Leaving Follower gives
        back the song from before following. False when Leader or Follower could not be entered. */
    bool setMode (int requested);

    /** Leader by force (leaving Follower first). */
    bool takeOverLeadership();

    /** Asks for a publish of the song; requests within 300 ms are merged. Any thread. */
    void requestPublish();

    /** Publishes a pending change now. True when nothing was pending or it was published; false while
        the compiled bank is behind the model (the change stays pending). */
    bool flushPendingPublish();

    /** A host state load begins: its content will not count as a content change. Any thread. */
    void beginStateLoad();

    /** The coordinator's mode: 0 Off, 1 Leader, 2 Follower. Any thread. */
    int getMode() const noexcept;

    /** True when another instance holds a live leader lease. */
    bool isLeaseHeldByOther();

    /** The persistent instance id (the model's `syncInstanceId`). Any thread. */
    juce::String getPersistentId() const;

    /** This run's key: persistent id, ":" and a fresh id. */
    const juce::String& getRuntimeKey() const noexcept { return runtimeKey; }

    /** The current song as a snapshot (payload text empty). */
    SharedSnapshot buildSharedSnapshot();

    /** A Follower's apply step for a leader's snapshot. */
    void applySharedSnapshot (const SharedSnapshot& snapshot);

    /** The state file this instance writes. */
    const juce::File& getStateFile() const noexcept { return publisher.getStateFile(); }

private:
    /** What a cached snapshot was built from: the model revision and the compiled bank. */
    struct SyncChangeToken
    {
        juce::int64 stateRevision = 0;
        std::shared_ptr<const CompiledSectionBank> bank;   // held, so its identity cannot be reused
        juce::int64 bankGeneration = 0;

        bool operator== (const SyncChangeToken& other) const noexcept
        {
            return stateRevision == other.stateRevision && bank == other.bank && bankGeneration == other.bankGeneration;
        }
    };

    struct PublishJob
    {
        SyncChangeToken token;
        SharedSnapshot snapshot;
        juce::uint64 sequence = 0;
    };

    void timerCallback() override;
    void handleAsyncUpdate() override;

    juce::String adoptModelId();
    SyncChangeToken changeToken() const;
    bool isBankCurrent (const PersistentState& model, juce::int64 revision, const CompiledSectionBank* bank) const;
    bool canPublish();
    void schedulePublish();
    SharedSnapshot provideSnapshot();
    SharedSnapshot getSnapshot();
    void publishSnapshot (const SharedSnapshot& snapshot, juce::uint64 sequence);
    void onPublishJobDone (const PublishJob& job);
    void onLocalChange();
    void onModeChanged (Mode mode);
    void recordMode (Mode mode, bool clearPreFollowerState);
    void restorePreFollowerState();

    VeltraneProcessor& processor;
    mutable juce::CriticalSection idLock;
    juce::String persistentId;
    const juce::String runtimeKey;

    InstanceSyncCoordinator coordinator;
    SharedStatePublisher publisher;

    std::atomic<bool> dirty { false };
    std::atomic<bool> stateLoadPending { false };

    juce::CriticalSection tokenLock;
    bool hasCachedSnapshot = false;
    SyncChangeToken cachedToken;
    SharedSnapshot cachedSnapshot;

    std::atomic<juce::uint64> publishSequence { 0 };
    std::atomic<juce::uint64> lastPublishedSequence { 0 };
    bool publishInFlight = false;
    juce::uint64 inFlightSequence = 0;
    juce::uint32 inFlightStartMs = 0;

    SharedPayloadBuilder payloadBuilder;
    std::unique_ptr<tavrin::NamedWorker> serialiser;
    juce::WeakReference<VeltraneInstanceSync>::Master masterReference;
    friend class juce::WeakReference<VeltraneInstanceSync>;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltraneInstanceSync)
};

} // namespace InstanceSync
